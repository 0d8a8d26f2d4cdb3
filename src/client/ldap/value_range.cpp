/*
 * Splits the range option off an attribute description and writes the option for the next read.
 * ParseValueRange walks the options between semicolons, collects the others back into the
 * description and reads the bounds through NumberOf. RangeFrom goes the other way: after a range
 * ending at 1499, a caller passes the bare description and 1500 to get "member;range=1500-*".
 */
#include "client/ldap/value_range.h"

#include "client/directory/directory_types.h"

#include <charconv>

namespace treescan::client::ldap_server {

namespace {

// The whole text must be decimal digits: a sign, trailing characters, an empty text or a number
// above 64 bits gives none.
std::optional<uint64_t> NumberOf(std::string_view text) {
    uint64_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

} // namespace

std::optional<ValueRange> ParseValueRange(std::string_view description) {
    constexpr std::string_view kRange = "range=";
    ValueRange range;
    bool found = false;
    size_t at = description.find(';');
    range.description.assign(description.substr(0, at));
    while (at != std::string_view::npos) {
        size_t next = description.find(';', at + 1);
        std::string_view option = description.substr(
            at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
        at = next;
        // Only the first range option is taken; a later one stays in the description like any
        // other option. "member;lang-en;range=0-1499" gives "member;lang-en", first 0 and last
        // 1499.
        if (found || option.size() < kRange.size() ||
            !NamesEqual(option.substr(0, kRange.size()), kRange)) {
            range.description += ';';
            range.description += option;
            continue;
        }
        std::string_view bounds = option.substr(kRange.size());
        size_t dash = bounds.find('-');
        if (dash == std::string_view::npos)
            return std::nullopt;
        std::optional<uint64_t> first = NumberOf(bounds.substr(0, dash));
        std::string_view last = bounds.substr(dash + 1);
        if (!first)
            return std::nullopt;
        range.first = *first;
        // For "*" last stays empty, which marks the final range.
        if (last != "*") {
            range.last = NumberOf(last);
            if (!range.last || *range.last < *first)
                return std::nullopt;
        }
        found = true;
    }
    if (!found)
        return std::nullopt;
    return range;
}

std::string RangeFrom(const std::string& description, uint64_t first) {
    return description + ";range=" + std::to_string(first) + "-*";
}

} // namespace treescan::client::ldap_server
