/*
 * Decodes the raw bytes of LDAP attribute values into the client's Value types, by syntax ID.
 * DecodeAttribute runs DecodeValue over an attribute's values and keeps the result only if all of
 * them decode; otherwise it hands all of them on as unknown values with their raw bytes. Text and
 * names are written into the string the target already holds, so a caller that reuses an Attribute
 * can save allocations. AllWellFormed is a separate check for integers and times, which also
 * accepts valid values too large or too small for their decoders.
 */
#include "client/entries/ldap_values.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <ctime>

namespace treescan::client::entries {

namespace {

// Accepts only ASCII digits, with no sign or space, and refuses empty text. Callers need the check
// because from_chars stops at the first other character without an error.
bool AllDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Expects digits that are already checked. TakeDigits passes at most four, so the value fits an
// int and the from_chars result needs no test.
int Number(std::string_view digits) {
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// Reads a field of width digits at pos into value, advancing pos.
bool TakeDigits(std::string_view text, size_t& pos, size_t width, int& value) {
    // substr would clip a field that runs past the end, so the length is tested first. On failure
    // pos and value stay as they were.
    if (pos + width > text.size() || !AllDigits(text.substr(pos, width)))
        return false;
    value = Number(text.substr(pos, width));
    pos += width;
    return true;
}

bool IsDigitAt(std::string_view text, size_t pos) {
    return pos < text.size() && text[pos] >= '0' && text[pos] <= '9';
}

// Sets value to the text, into the string it holds when it holds one.
void PutText(Value& value, std::string_view text) {
    // assign can reuse the string's capacity, which pays off when DecodeAttribute writes over the
    // values of an earlier attribute.
    if (auto* held = std::get_if<TextValue>(&value))
        held->text.assign(text);
    else
        value = TextValue{std::string(text)};
}

bool DecodeText(std::string_view bytes, Value& value) {
    // Values are handed on as C strings; a NUL would cut them short.
    if (bytes.find('\0') != std::string_view::npos)
        return false;
    PutText(value, bytes);
    return true;
}

bool DecodeName(std::string_view bytes, const NameMapper* names, Value& value) {
    // Without a mapper the DN is parsed only as a check and stored as received.
    if (names == nullptr) {
        if (!ParseDn(bytes))
            return false;
        PutText(value, bytes);
        return true;
    }
    // ToFullName parses the DN (refusing a NUL) and fails on what does not parse; it writes
    // into the text the value holds.
    auto* held = std::get_if<TextValue>(&value);
    // emplace drops whatever else value held, even if the mapping then fails, so after false the
    // old content may be gone.
    if (held == nullptr)
        held = &value.emplace<TextValue>();
    return names->ToFullName(bytes, held->text) == 0;
}

std::optional<Value> DecodeBoolean(std::string_view bytes) {
    // The comparison is exact: lower-case true does not decode.
    if (bytes == "TRUE")
        return NumberValue{1};
    if (bytes == "FALSE")
        return NumberValue{0};
    return std::nullopt;
}

// Integers of the signed 32-bit range, stored in two's complement as syntax 8 holds them.
// The record of an Integer is shown unsigned, so it holds exactly the values 0 to 4294967295;
// a negative or larger one is served as its text instead (AllWellFormed).
std::optional<Value> DecodeInteger(std::string_view bytes) {
    // Keeps out signs and empty text; from_chars then reports 4294967296 as out of range. Leading
    // zeros pass, so 007 gives 7.
    if (!AllDigits(bytes))
        return std::nullopt;
    uint32_t value = 0;
    auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    if (error != std::errc() || end != bytes.data() + bytes.size())
        return std::nullopt;
    return NumberValue{value};
}

std::optional<Value> DecodeTime(std::string_view bytes) {
    std::optional<uint32_t> seconds = ParseGeneralizedTime(bytes);
    if (!seconds)
        return std::nullopt;
    return NumberValue{*seconds};
}

// The lines of a postal address, "\24" and "\5C" (either case) decoded to "$" and "\".
std::optional<std::vector<std::string>> PostalLines(std::string_view bytes) {
    // Starting with one line makes empty input one empty line, and each bare $ opens another. 1
    // Main St$Box \2412 gives the lines "1 Main St" and "Box $12".
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\0')
            return std::nullopt;
        if (c == '$') {
            lines.emplace_back();
        } else if (c == '\\') {
            // For a backslash at the very end, substr starts at size, which is allowed and gives
            // empty text, so it is refused like an unknown escape.
            std::string_view code = bytes.substr(i + 1, 2);
            if (code == "24")
                lines.back() += '$';
            else if (code == "5C" || code == "5c")
                lines.back() += '\\';
            else
                return std::nullopt;
            // Passes the two code characters; the loop's own increment passes the backslash.
            i += 2;
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

std::optional<Value> DecodePostalAddress(std::string_view bytes) {
    std::optional<std::vector<std::string>> lines = PostalLines(bytes);
    if (!lines)
        return std::nullopt;
    TextListValue value;
    for (size_t i = 0; i < lines->size(); ++i) {
        // Lines past the limit are joined to the last item, so no text is dropped. back needs an
        // item, so the limit must be at least 1.
        if (i < kPostalAddressLines)
            value.items.push_back(std::move((*lines)[i]));
        else
            value.items.back() += "$" + (*lines)[i];
    }
    return value;
}

// Facsimile parameters (RFC 4517) as the bits of the G3 non-basic parameters bit string.
struct FaxParameter {
    std::string_view name;
    uint32_t bit;
};
constexpr FaxParameter kFaxParameters[] = {
    {"twoDimensional", 8}, {"fineResolution", 9}, {"unlimitedLength", 20}, {"b4Length", 21},
    {"a3Width", 22},       {"b4Width", 23},       {"uncompressed", 30},
};
// One more than the highest bit in the table. It sizes bitData, (31 + 7) / 8 = 4 bytes, so a
// parameter with a higher bit needs it raised.
constexpr uint32_t kFaxParameterBits = 31;

std::optional<Value> DecodeFax(std::string_view bytes) {
    if (bytes.find('\0') != std::string_view::npos)
        return std::nullopt;
    size_t dollar = bytes.find('$');
    FaxValue fax;
    fax.number = std::string(bytes.substr(0, dollar));
    if (dollar == std::string_view::npos)
        return fax;
    fax.bits = kFaxParameterBits;
    fax.bitData.assign((kFaxParameterBits + 7) / 8, 0);
    std::string_view rest = bytes.substr(dollar + 1);
    while (true) {
        size_t next = rest.find('$');
        std::string_view name = rest.substr(0, next);
        const FaxParameter* found = nullptr;
        for (const FaxParameter& parameter : kFaxParameters) {
            if (NamesEqual(name, parameter.name))
                found = &parameter;
        }
        // One unknown parameter refuses the whole value, number included.
        if (found == nullptr)
            return std::nullopt;
        // Bit 0 is the top bit of byte 0. fineResolution, bit 9, sets 0x80 >> 1 = 0x40 in byte 1,
        // and b4Width, bit 23, sets 0x01 in byte 2. A repeated parameter changes nothing.
        fax.bitData[found->bit / 8] |= static_cast<uint8_t>(0x80 >> (found->bit % 8));
        if (next == std::string_view::npos)
            break;
        rest = rest.substr(next + 1);
    }
    return fax;
}

std::optional<Value> DecodeOctets(std::string_view bytes) {
    return OctetsValue{Bytes(bytes.begin(), bytes.end())};
}

} // namespace

// Reads left to right with pos as the cursor: year to hour are required, minutes and seconds
// optional, then comes an optional fraction and a required zone. Text left after the zone refuses
// the value.
std::optional<int64_t> GeneralizedTimeSeconds(std::string_view text) {
    size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!TakeDigits(text, pos, 4, year) || !TakeDigits(text, pos, 2, month) ||
        !TakeDigits(text, pos, 2, day) || !TakeDigits(text, pos, 2, hour))
        return std::nullopt;
    if (IsDigitAt(text, pos)) {
        if (!TakeDigits(text, pos, 2, minute))
            return std::nullopt;
        if (IsDigitAt(text, pos) && !TakeDigits(text, pos, 2, second))
            return std::nullopt;
    }
    if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
        size_t start = ++pos;
        while (IsDigitAt(text, pos))
            ++pos;
        if (pos == start)
            return std::nullopt;
    }
    // Second 60 admits a leap second, which timegm carries over: 20161231235960Z gives the same
    // count as 20170101000000Z.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    int64_t offset = 0;
    if (pos < text.size() && text[pos] == 'Z') {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        int sign = text[pos++] == '+' ? 1 : -1;
        int offsetHours = 0, offsetMinutes = 0;
        if (!TakeDigits(text, pos, 2, offsetHours) || offsetHours > 23)
            return std::nullopt;
        if (IsDigitAt(text, pos) &&
            (!TakeDigits(text, pos, 2, offsetMinutes) || offsetMinutes > 59))
            return std::nullopt;
        // +0200 gives 7200 and -0330 gives -12600.
        offset = sign * (offsetHours * 3600 + offsetMinutes * 60);
    } else {
        return std::nullopt; // local time without a zone: not a point in time
    }
    if (pos != text.size())
        return std::nullopt;
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    std::tm normalised = fields;
    // timegm reads the fields as UTC whatever the local zone, and normalises the struct in place
    // for the check below. Subtracting the offset leads to UTC: 19700101020000+0200 gives 7200 -
    // 7200 = 0.
    int64_t seconds = static_cast<int64_t>(timegm(&normalised)) - offset;
    // timegm carries a day past the month's end into the next month; such a date is invalid.
    if (normalised.tm_mday != day && second != 60)
        return std::nullopt;
    return seconds;
}

// Narrows the range to what a NumberValue takes here: 19691231235959Z is -1 and refused, and
// 21060207062815Z, 4294967295, is the last one accepted.
std::optional<uint32_t> ParseGeneralizedTime(std::string_view text) {
    std::optional<int64_t> seconds = GeneralizedTimeSeconds(text);
    if (!seconds || *seconds < 0 || *seconds > int64_t{UINT32_MAX})
        return std::nullopt;
    return static_cast<uint32_t>(*seconds);
}

// -5 and 4294967296 pass as integers and 19600101000000Z as a time, though DecodeValue refuses all
// three. An empty list passes for these two syntaxes; any other syntax gives false.
bool AllWellFormed(uint32_t syntax, std::span<const std::string> values) {
    auto wellFormed = [&](std::string_view value) {
        if (syntax == SYN_TIME)
            return GeneralizedTimeSeconds(value).has_value();
        std::string_view digits = value.starts_with('-') ? value.substr(1) : value;
        return !digits.empty() && AllDigits(digits);
    };
    return (syntax == SYN_INTEGER || syntax == SYN_TIME) &&
           std::all_of(values.begin(), values.end(), wellFormed);
}

// Text and names go straight into value. The other decoders fill decoded first, so value is
// untouched when they fail, as it is for a syntax with no case.
bool DecodeValue(uint32_t syntax, std::string_view bytes, const NameMapper* names, Value& value) {
    std::optional<Value> decoded;
    switch (syntax) {
    case SYN_CE_STRING:
    case SYN_CI_STRING:
    case SYN_PR_STRING:
    case SYN_NU_STRING:
    case SYN_TEL_NUMBER:
    case SYN_CLASS_NAME:
        return DecodeText(bytes, value);
    case SYN_DIST_NAME:
        return DecodeName(bytes, names, value);
    case SYN_BOOLEAN:
        decoded = DecodeBoolean(bytes);
        break;
    case SYN_INTEGER:
        decoded = DecodeInteger(bytes);
        break;
    case SYN_TIME:
        decoded = DecodeTime(bytes);
        break;
    case SYN_PO_ADDRESS:
        decoded = DecodePostalAddress(bytes);
        break;
    case SYN_FAX_NUMBER:
        decoded = DecodeFax(bytes);
        break;
    case SYN_OCTET_STRING:
        decoded = DecodeOctets(bytes);
        break;
    default:
        break;
    }
    if (!decoded)
        return false;
    value = std::move(*decoded);
    return true;
}

std::optional<Value> DecodeValue(uint32_t syntax, std::string_view bytes, const NameMapper* names) {
    Value value;
    if (!DecodeValue(syntax, bytes, names, value))
        return std::nullopt;
    return value;
}

void DecodeAttribute(std::string_view name, uint32_t syntax, std::span<const std::string> values,
                     const NameMapper* names, client::Attribute& out) {
    out.name.assign(name);
    out.syntax = syntax;
    // resize keeps the elements already there, so their strings can be reused; each is overwritten
    // below or cleared.
    out.values.resize(values.size());
    size_t decoded = 0;
    while (decoded < values.size() &&
           DecodeValue(syntax, values[decoded], names, out.values[decoded]))
        ++decoded;
    if (decoded == values.size())
        return;
    // One bad value converts the whole attribute: Integer values 1, 2 and x become three unknown
    // ones. They are rebuilt from the input bytes, and each keeps the syntax that was asked for.
    out.syntax = SYN_UNKNOWN;
    out.values.clear();
    for (const std::string& bytes : values)
        out.values.push_back(
            UnknownValue{std::string(name), syntax, Bytes(bytes.begin(), bytes.end())});
}

client::Attribute DecodeAttribute(std::string_view name, uint32_t syntax,
                                  std::span<const std::string> values, const NameMapper* names) {
    Attribute attribute;
    DecodeAttribute(name, syntax, values, names, attribute);
    return attribute;
}

} // namespace treescan::client::entries
