/*
 * Decodes the raw values of one attribute into typed values, by the kind planned for it.
 * DecodeAdAttribute resets the output and branches: times and integers are parsed as a group,
 * because one syntax has to suit all values of the attribute; a security descriptor may become
 * several values; the remaining kinds go one by one through DecodeOne. One value that does not
 * parse makes the whole attribute kUnparsed, whatever was already added. Names for DNs, SIDs and
 * GUIDs come from the context, and where one is not found the DN or SID text is served instead.
 */
#include "client/entries/ad_values.h"

#include "client/entries/ad_access_lines.h"
#include "client/entries/ad_binary.h"
#include "client/entries/ad_dn_with_data.h"
#include "client/entries/ad_flags.h"
#include "client/entries/ad_integers.h"
#include "client/entries/ad_logon_hours.h"
#include "client/entries/ad_security_descriptor.h"
#include "client/entries/value_cuts.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace treescan::client::entries {

namespace {

// The text of the access-control lines one value holds at most, so that each value of a long
// descriptor fits a result buffer with room for the list's own lengths.
constexpr size_t kDescriptorValueBytes = kLargestValueBytes / 2;

// Falls back to the DN itself when there is no mapper or the mapper reports an error, so a DN that
// cannot be converted does not fail the value.
std::string FullNameOf(std::string_view dn, const NameMapper* names) {
    std::string fullName;
    if (names && names->ToFullName(dn, fullName) == 0)
        return fullName;
    return std::string(dn);
}

std::string HexText(const Bytes& data) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t byte : data) {
        // High half first, two digits for each byte: 0x0A gives "0A", so the zero is kept and the
        // text can be split back into bytes.
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

std::optional<std::string> SidValue(std::string_view bytes, bool withName,
                                    const AdValueContext& context) {
    size_t used = 0;
    std::optional<std::string> sid = SidText(bytes, &used);
    // The SID must fill the value exactly; bytes left over after it mean that the value is not one
    // SID, and it is refused.
    if (!sid || used != bytes.size())
        return std::nullopt;
    if (withName && context.directory) {
        // A SID without a known name is still served, as its bare text. With a name the value
        // reads like "S-1-5-32-544 (name)".
        if (std::optional<std::string> name = context.directory->SidName(*sid))
            return *sid + " (" + *name + ")";
    }
    return sid;
}

AdFlagWord WordOf(std::string_view name, std::span<const std::string> classes) {
    // A name FlagWordOf does not know is treated as systemFlags, so a word is chosen in every
    // case.
    AdFlagWord word = FlagWordOf(name).value_or(AdFlagWord::kSystemFlags);
    if (word != AdFlagWord::kSystemFlags)
        return word;
    // The bits of systemFlags mean different things on different classes, so the entry's classes
    // refine the choice. An entry that holds neither class keeps the general word.
    auto holds = [&](std::string_view wanted) {
        return std::any_of(classes.begin(), classes.end(),
                           [&](const std::string& held) { return NamesEqual(held, wanted); });
    };
    if (holds("attributeSchema"))
        return AdFlagWord::kAttributeSystemFlags;
    if (holds("crossRef"))
        return AdFlagWord::kCrossRefSystemFlags;
    return word;
}

// The descriptor's lines, as many values as they need.
bool DescriptorValues(std::string_view bytes, const AdValueContext& context,
                      std::vector<Value>& values) {
    std::optional<SecurityDescriptor> descriptor = ParseSecurityDescriptor(bytes);
    if (!descriptor)
        return false;
    AdNameResolver resolver;
    if (context.directory) {
        // The callbacks hold context by reference, which is sound because the resolver does not
        // outlive this call. Without a directory they stay unset.
        resolver.sidName = [&](std::string_view sid) { return context.directory->SidName(sid); };
        resolver.guidName = [&](std::string_view guid) {
            return context.directory->GuidName(guid);
        };
    }
    TextListValue list;
    size_t bytesHeld = 0;
    for (std::string& line : AccessControlLines(*descriptor, resolver)) {
        // Starts a new value when the next line would pass the limit. Were the limit 100, lines of
        // 60, 50 and 30 bytes would give one value with the first and another with the other two.
        // The test for an empty list lets a line longer than the limit have a value to itself
        // instead of leaving an empty one before it.
        if (!list.items.empty() && bytesHeld + line.size() > kDescriptorValueBytes) {
            values.push_back(std::move(list));
            list = TextListValue{};
            bytesHeld = 0;
        }
        bytesHeld += line.size();
        list.items.push_back(std::move(line));
    }
    // Adds the last, partly filled list. A descriptor that yields no lines therefore still gives
    // one value, an empty list.
    values.push_back(std::move(list));
    return true;
}

// The decoded value of one LDAP value of kind served whole; none when it does not parse.
std::optional<Value> DecodeOne(AdValueKind kind, std::string_view name, std::string_view bytes,
                               const AdValueContext& context) {
    switch (kind) {
    case AdValueKind::kOwnSid:
    case AdValueKind::kSid:
        if (auto text = SidValue(bytes, kind == AdValueKind::kSid, context))
            return TextValue{std::move(*text)};
        return std::nullopt;
    case AdValueKind::kGuid:
        if (auto text = GuidText(bytes))
            return TextValue{std::move(*text)};
        return std::nullopt;
    case AdValueKind::kLargeInteger:
        // Served as text because a NumberValue is built from 32 bits and this number may need 64.
        if (auto number = ParseAdInteger(bytes))
            return TextValue{std::to_string(*number)};
        return std::nullopt;
    case AdValueKind::kFlagWord:
        if (auto number = ParseAdInteger32(bytes))
            return TextValue{FlagWordText(WordOf(name, context.classes), *number)};
        return std::nullopt;
    case AdValueKind::kLogonHours:
        if (auto map = TimeMapOfLogonHours(bytes))
            return OctetsValue{Bytes(map->begin(), map->end())};
        return std::nullopt;
    case AdValueKind::kDnBinary:
        if (auto split = ParseDnBinary(bytes))
            return TextValue{FullNameOf(split->dn, context.names) + " (data " +
                             HexText(split->data) + ")"};
        return std::nullopt;
    case AdValueKind::kDnString:
        // Text with a NUL in it is refused, since it is to be embedded in a string value.
        if (auto split = ParseDnString(bytes); split && split->text.find('\0') == std::string::npos)
            return TextValue{FullNameOf(split->dn, context.names) + " (text \"" + split->text +
                             "\")"};
        return std::nullopt;
    // Times, integers and descriptors are handled before this function is called; a value of kind
    // kNone ends here and counts as unparsed.
    default:
        return std::nullopt;
    }
}

// FILETIMEs: Time values when all lie in what one holds, else all as text.
AdDecoded DecodeTimes(std::span<const std::string> values, Attribute& out) {
    std::vector<FileTime> times;
    for (const std::string& value : values) {
        std::optional<FileTime> time = ParseFileTime(value);
        if (!time)
            return AdDecoded::kUnparsed;
        times.push_back(*time);
    }
    // The range ends at 4294967295, which is 2106-02-07 06:28:15 UTC. One "never", one date before
    // 1970 or one a second past that end turns all the values into text, ordinary dates included.
    const bool fit = std::all_of(times.begin(), times.end(), [](const FileTime& time) {
        return !time.never && time.unixSeconds >= 0 && time.unixSeconds <= int64_t{UINT32_MAX};
    });
    for (const FileTime& time : times) {
        if (fit)
            out.values.push_back(NumberValue{static_cast<uint32_t>(time.unixSeconds)});
        else
            out.values.push_back(
                TextValue{time.never ? std::string("never") : UtcDateText(time.unixSeconds)});
    }
    // When the values became text, this syntax departs from the SYN_TIME of the planned
    // definition, and kAsText tells the caller so.
    out.syntax = fit ? SYN_TIME : SYN_CI_STRING;
    return fit ? AdDecoded::kServed : AdDecoded::kAsText;
}

// Integers: numbers when none is negative, else all as signed text (the tool shows an
// Integer unsigned).
AdDecoded DecodeIntegers(std::span<const std::string> values, Attribute& out) {
    std::vector<int32_t> numbers;
    for (const std::string& value : values) {
        std::optional<int32_t> number = ParseAdInteger32(value);
        if (!number)
            return AdDecoded::kUnparsed;
        numbers.push_back(*number);
    }
    // Decided over all values before the first is added. For 5 and -1 the result is the texts "5"
    // and "-1"; as an unsigned number, -1 would show as 4294967295.
    const bool fit = std::none_of(numbers.begin(), numbers.end(), [](int32_t n) { return n < 0; });
    for (int32_t number : numbers) {
        if (fit)
            out.values.push_back(NumberValue{static_cast<uint32_t>(number)});
        else
            out.values.push_back(TextValue{std::to_string(number)});
    }
    out.syntax = fit ? SYN_INTEGER : SYN_CI_STRING;
    return fit ? AdDecoded::kServed : AdDecoded::kAsText;
}

} // namespace

std::string UtcDateText(int64_t unixSeconds) {
    const std::time_t seconds = static_cast<std::time_t>(unixSeconds);
    std::tm fields{};
    // Fails when the year does not fit its field; the count of seconds is then given instead of a
    // date.
    if (gmtime_r(&seconds, &fields) == nullptr)
        return std::to_string(unixSeconds) + " seconds from 1970 UTC";
    char text[48];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. 4294967296 gives
    // "2106-02-07 06:28:16 UTC".
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d UTC", fields.tm_year + 1900,
                  fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return text;
}

AdDecoded DecodeAdAttribute(AdValueKind kind, std::string_view name,
                            std::span<const std::string> values, const AdValueContext& context,
                            Attribute& out) {
    out.name.assign(name);
    // Values are appended from here on, so an Attribute used before must be emptied first.
    out.values.clear();
    switch (kind) {
    case AdValueKind::kFileTime:
        return DecodeTimes(values, out);
    case AdValueKind::kInteger32:
        return DecodeIntegers(values, out);
    case AdValueKind::kSecurityDescriptor:
        out.syntax = SYN_CI_LIST;
        for (const std::string& value : values) {
            // Appends straight to out.values, so the number of values served can exceed the number
            // received.
            if (!DescriptorValues(value, context, out.values))
                return AdDecoded::kUnparsed;
        }
        return AdDecoded::kServed;
    default:
        // Has to agree with the syntax the plan gave the definition of the same kind, since
        // kServed promises that shape.
        out.syntax = kind == AdValueKind::kLogonHours ? SYN_OCTET_STRING : SYN_CI_STRING;
        for (const std::string& value : values) {
            std::optional<Value> decoded = DecodeOne(kind, name, value, context);
            if (!decoded)
                return AdDecoded::kUnparsed;
            out.values.push_back(std::move(*decoded));
        }
        return AdDecoded::kServed;
    }
}

} // namespace treescan::client::entries
