#include "client/entries/ad_integers.h"

#include <charconv>
#include <limits>

namespace treescan::client::entries {

namespace {

constexpr int64_t kFileTimeUnitsPerSecond = 10'000'000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;

} // namespace

std::optional<int64_t> ParseAdInteger(std::string_view text) {
    // from_chars takes a leading "-" but no "+"; a lone "-" or an empty text fails it.
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<int32_t> ParseAdInteger32(std::string_view text) {
    std::optional<int64_t> value = ParseAdInteger(text);
    if (!value || *value < std::numeric_limits<int32_t>::min() ||
        *value > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(*value));
}

std::optional<FileTime> ParseFileTime(std::string_view text) {
    std::optional<int64_t> value = ParseAdInteger(text);
    if (!value || *value < 0)
        return std::nullopt;
    if (*value == 0 || *value == std::numeric_limits<int64_t>::max())
        return FileTime{true, 0};
    return FileTime{false, *value / kFileTimeUnitsPerSecond - kSecondsFrom1601To1970};
}

} // namespace treescan::client::entries
