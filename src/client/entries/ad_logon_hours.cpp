#include "client/entries/ad_logon_hours.h"

namespace treescan::client::entries {

namespace {

constexpr size_t kHoursPerWeek = 7 * 24;
// The time map's first two bytes hold the last half hours of Saturday.
constexpr size_t kTimeMapFirstByte = 2;

void AllowHalfHour(std::array<uint8_t, kTimeMapBytes>& map, size_t halfHour) {
    map[(halfHour / 8 + kTimeMapFirstByte) % kTimeMapBytes] |=
        static_cast<uint8_t>(1u << (halfHour % 8));
}

} // namespace

std::optional<std::array<uint8_t, kTimeMapBytes>> TimeMapOfLogonHours(std::string_view bytes) {
    if (bytes.size() != kLogonHoursBytes)
        return std::nullopt;
    std::array<uint8_t, kTimeMapBytes> map{};
    for (size_t hour = 0; hour < kHoursPerWeek; ++hour) {
        if ((static_cast<uint8_t>(bytes[hour / 8]) >> (hour % 8) & 1) == 0)
            continue;
        AllowHalfHour(map, 2 * hour);
        AllowHalfHour(map, 2 * hour + 1);
    }
    return map;
}

} // namespace treescan::client::entries
