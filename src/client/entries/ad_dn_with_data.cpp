#include "client/entries/ad_dn_with_data.h"

#include "client/core/hex_digit.h"

#include <charconv>

namespace treescan::client::entries {

namespace {

struct Parts {
    std::string_view data;
    std::string_view dn;
};

// The data and DN of "<tag>:count:data:DN".
std::optional<Parts> Split(std::string_view value, char tag) {
    if (value.size() < 2 || value[0] != tag || value[1] != ':')
        return std::nullopt;
    value.remove_prefix(2);
    size_t colon = value.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    size_t count = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + colon, count);
    if (error != std::errc() || end != value.data() + colon)
        return std::nullopt;
    value.remove_prefix(colon + 1);
    if (count >= value.size() || value[count] != ':')
        return std::nullopt;
    return Parts{value.substr(0, count), value.substr(count + 1)};
}

} // namespace

std::optional<DnWithBinary> ParseDnBinary(std::string_view value) {
    std::optional<Parts> parts = Split(value, 'B');
    if (!parts || parts->data.size() % 2 != 0)
        return std::nullopt;
    DnWithBinary result{{}, std::string(parts->dn)};
    result.data.reserve(parts->data.size() / 2);
    for (size_t i = 0; i < parts->data.size(); i += 2) {
        int high = HexDigitValue(parts->data[i]);
        int low = HexDigitValue(parts->data[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        result.data.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return result;
}

std::optional<DnWithString> ParseDnString(std::string_view value) {
    std::optional<Parts> parts = Split(value, 'S');
    if (!parts)
        return std::nullopt;
    return DnWithString{std::string(parts->data), std::string(parts->dn)};
}

} // namespace treescan::client::entries
