/*
 * Turns the nodes of the YAML event stream into checked C++ values, and builds the messages for
 * nodes that do not fit. A scalar reader first refuses lists, mappings and nulls through FailKind,
 * which names the kind found; it then parses the text and refuses a bad one, mostly through
 * FailValue, which quotes it. The integer readers and the seconds form of a time share
 * ParseInteger, so they accept the same spellings. Nothing is remembered between calls, and only
 * ReadKey advances the event reader.
 */
#include "client/snapshot/snapshot_scalars.h"

#include "client/core/hex_digit.h"

#include <bit>
#include <cstdio>

namespace treescan::client {

namespace {

// Counts characters of the source text, before escaping, so the quoted result can be longer than
// this.
constexpr size_t kQuotedMax = 40;
// The two limits together span both the signed and the unsigned 32-bit range, so a value may be
// written either way.
constexpr int64_t kMin32 = -2147483648LL;
constexpr int64_t kMax32 = 4294967295LL;
constexpr uint64_t kTooLarge = uint64_t{1} << 40;

// Parses "-"? (decimal | 0x hex); values beyond 2^40 saturate there, which every range
// check refuses.
bool ParseInteger(std::string_view text, int64_t& value) {
    // The sign comes off before the prefix is looked for, so "-0x10" gives -16, while "0x-10" is
    // refused. A prefix without digits stays in base 10 and fails at the "x".
    bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.remove_prefix(1);
    unsigned base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return false;
    uint64_t magnitude = 0;
    for (char c : text) {
        int digit = HexDigitValue(c);
        // HexDigitValue also knows the letters, so the comparison with base is what refuses "1F"
        // without its 0x.
        if (digit < 0 || static_cast<unsigned>(digit) >= base)
            return false;
        magnitude = magnitude * base + static_cast<unsigned>(digit);
        // Clamping at every digit keeps the next step at or below 2^40 * 16 + 15, far inside 64
        // bits, so no length of text can wrap round to a small number that passes a range check.
        if (magnitude > kTooLarge)
            magnitude = kTooLarge;
    }
    value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

// Line breaks do not count, so one inside a hex text is refused as a bad digit.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string Expectation(int64_t min, int64_t max) {
    return "an integer from " + std::to_string(min) + " to " + std::to_string(max);
}

[[noreturn]] void FailValue(const YamlNode& node, std::string_view what,
                            std::string_view expected) {
    Fail(node.pos,
         std::string(what) + " expects " + std::string(expected) + ", found " + Quoted(node.text));
}

// The 20 characters of "YYYY-MM-DDTHH:MM:SSZ" as seconds since 1970; false when malformed.
bool ParseIsoTime(std::string_view text, int64_t& seconds) {
    // The separators at their places, then digits at all the others.
    static constexpr size_t kDigitsAt[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != 'Z')
        return false;
    // The cast makes one comparison do for both sides: a character below "0" gives a negative
    // difference, which wraps to a large unsigned value. number() relies on this check, since it
    // does none itself.
    for (size_t at : kDigitsAt)
        if (static_cast<unsigned char>(text[at] - '0') > 9)
            return false;
    auto number = [&](size_t at, size_t length) {
        int value = 0;
        for (size_t i = at; i < at + length; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before it indexes kDaysInMonth. A leap second, written as :60, is
    // refused.
    if (month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59)
        return false;
    // 2000 and 2024 are leap years, 1900 is not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int monthDays = kDaysInMonth[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day < 1 || day > monthDays)
        return false;
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    seconds = days * 86400 + hour * 3600 + minute * 60 + second;
    return true;
}

} // namespace

std::string_view KindName(const YamlNode& node) {
    switch (node.kind) {
    case NodeKind::Sequence:
        return "a list";
    case NodeKind::Mapping:
        return "a mapping";
    case NodeKind::Scalar:
        break;
    }
    return node.IsNull() ? "nothing" : "a text";
}

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    size_t shown = 0;
    for (char c : text) {
        // The 41st character ends the loop, so a text of exactly 40 is shown whole, without the
        // dots.
        if (shown++ == kQuotedMax) {
            quoted += "...";
            break;
        }
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", u);
            quoted += escape;
        } else if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string KeyLabel(std::string_view key) {
    std::string label;
    label.reserve(key.size() + 2);
    label += '"';
    label += key;
    label += '"';
    return label;
}

void FailKind(const YamlNode& node, std::string_view what, std::string_view expected) {
    Fail(node.pos, std::string(what) + " expects " + std::string(expected) + ", found " +
                       std::string(KindName(node)));
}

void ExpectKind(const YamlNode& node, NodeKind kind, std::string_view what) {
    if (node.kind == kind)
        return;
    // FailKind does not return, so no case runs on into the next.
    switch (kind) {
    case NodeKind::Scalar:
        FailKind(node, what, "a text");
    case NodeKind::Sequence:
        FailKind(node, what, "a list");
    case NodeKind::Mapping:
        FailKind(node, what, "a mapping");
    }
}

// The result is a view of the node's text, not a copy, so it must not be used after that text is
// gone.
std::string_view ExpectText(const YamlNode& node, std::string_view what) {
    if (node.kind != NodeKind::Scalar || node.IsNull())
        FailKind(node, what, "a text");
    if (node.text.find('\0') != std::string::npos)
        FailValue(node, what, "a text without NUL characters");
    return node.text;
}

Bytes ExpectTextBytes(const YamlNode& node, std::string_view what) {
    if (node.kind != NodeKind::Scalar || node.IsNull())
        FailKind(node, what, "a text");
    return Bytes(node.text.begin(), node.text.end());
}

// Both limits must lie strictly within 2^40 of zero, because ParseInteger turns everything beyond
// into that value and a wider range would accept it.
int64_t ExpectInteger(const YamlNode& node, int64_t min, int64_t max, std::string_view what) {
    if (node.kind != NodeKind::Scalar || node.IsNull())
        FailKind(node, what, Expectation(min, max));
    int64_t value = 0;
    if (!ParseInteger(node.text, value) || value < min || value > max)
        FailValue(node, what, Expectation(min, max));
    return value;
}

uint32_t Expect32(const YamlNode& node, std::string_view what) {
    // The cast keeps the low 32 bits, so -1 and 4294967295 both become 0xFFFFFFFF.
    return static_cast<uint32_t>(ExpectInteger(node, kMin32, kMax32, what));
}

uint16_t Expect16(const YamlNode& node, std::string_view what) {
    return static_cast<uint16_t>(ExpectInteger(node, 0, 65535, what));
}

uint8_t ExpectByte(const YamlNode& node, std::string_view what) {
    return static_cast<uint8_t>(ExpectInteger(node, 0, 255, what));
}

bool ExpectBool(const YamlNode& node, std::string_view what) {
    if (node.kind != NodeKind::Scalar || node.IsNull())
        FailKind(node, what, "true or false");
    if (node.text == "true" || node.text == "True" || node.text == "TRUE")
        return true;
    if (node.text == "false" || node.text == "False" || node.text == "FALSE")
        return false;
    FailValue(node, what, "true or false");
}

uint32_t ExpectFlagNumber(const YamlNode& node, uint32_t max, std::string_view what) {
    std::string expected = "true, false or " + Expectation(0, max);
    if (node.kind != NodeKind::Scalar || node.IsNull())
        FailKind(node, what, expected);
    if (node.text == "true" || node.text == "True" || node.text == "TRUE")
        return 1;
    if (node.text == "false" || node.text == "False" || node.text == "FALSE")
        return 0;
    int64_t value = 0;
    // max is widened to 64 bits for the comparison, so even the largest uint32_t works as a limit.
    if (!ParseInteger(node.text, value) || value < 0 || value > max)
        FailValue(node, what, expected);
    return static_cast<uint32_t>(value);
}

uint32_t ExpectTime(const YamlNode& node, std::string_view what) {
    static constexpr std::string_view kExpected =
        "a time (YYYY-MM-DDTHH:MM:SSZ or seconds from -2147483648 to 4294967295)";
    if (node.kind != NodeKind::Scalar || node.IsNull())
        FailKind(node, what, kExpected);
    int64_t seconds = 0;
    // The order cannot change a result: a date has dashes after its first digits, which
    // ParseInteger refuses.
    if (!ParseIsoTime(node.text, seconds) && !ParseInteger(node.text, seconds))
        FailValue(node, what, kExpected);
    // Dates need this check too, as four digits of year reach far beyond 32 bits:
    // 1901-12-13T20:45:52Z is the first to fit and 2106-02-07T06:28:15Z the last.
    if (seconds < kMin32 || seconds > kMax32)
        FailValue(node, what, kExpected);
    return static_cast<uint32_t>(seconds);
}

Bytes ExpectHex(const YamlNode& node, std::string_view what) {
    static constexpr std::string_view kExpected = "pairs of hexadecimal digits";
    if (node.kind != NodeKind::Scalar || node.IsNull())
        FailKind(node, what, kExpected);
    Bytes bytes;
    bytes.reserve(node.text.size() / 2);
    std::string_view text = node.text;
    for (size_t i = 0; i < text.size();) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        int high = HexDigitValue(text[i]);
        // A digit without a partner gets -1 here and fails. Blanks are skipped only where a pair
        // may start, so "0A ff" gives two bytes and "0 A" is refused. An empty text gives no
        // bytes.
        int low = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
        if (high < 0 || low < 0)
            FailValue(node, what, kExpected);
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
        i += 2;
    }
    return bytes;
}

int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
    // Counts from 0000-03-01 so that the leap day ends the year, then shifts to 1970-01-01.
    year -= month <= 2;
    // Division truncates towards zero, so a negative year is shifted first to round down: year -1
    // falls in era -1 as its year 399.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    // Months count from March as 0, and (153 * m + 2) / 5 gives the days before month m: 0 for
    // March, 31 for April, 61 for May.
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days. For 1970-01-01 the year becomes 1969, so era 4, year
    // 369 and day 306 give 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

size_t KeySet::Count() const {
    return static_cast<size_t>(std::popcount(seen_));
}

void RequireKey(const KeySet& given, std::span<const std::string_view> keys, size_t index,
                const YamlNode& mapping, std::string_view what) {
    if (!given.Has(index))
        Fail(mapping.pos, "missing key " + Quoted(keys[index]) + " in " + std::string(what));
}

void RequireAllKeys(const KeySet& given, std::span<const std::string_view> keys,
                    const YamlNode& mapping, std::string_view what) {
    // Keys are checked in the order of the set, so the message names the first one missing.
    for (size_t i = 0; i < keys.size(); ++i)
        RequireKey(given, keys, i, mapping, what);
}

YamlNode ReadKey(YamlEventReader& reader) {
    YamlNode key = reader.Next();
    if (key.kind != NodeKind::Scalar)
        Fail(key.pos, "a key must be a text, found " + std::string(KindName(key)));
    return key;
}

} // namespace treescan::client
