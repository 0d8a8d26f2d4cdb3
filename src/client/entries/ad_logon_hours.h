// Active Directory's logonHours (21 bytes, one bit an hour of the week from Sunday 00:00 UTC,
// the low bit of each byte first) as the SDK's login time map: 42 bytes, one bit a half hour,
// laid out as the tool's time-map grid reads it (the half hour s of the week, from Sunday
// 00:00, is bit s % 8 of byte (s / 8 + 2) % 42).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace treescan::client::entries {

constexpr size_t kLogonHoursBytes = 21;
constexpr size_t kTimeMapBytes = 42;

// The time map of a logonHours value, each hour allowed as its two half hours; none unless
// bytes holds exactly 21 bytes. The hours stay in UTC, as AD keeps them.
std::optional<std::array<uint8_t, kTimeMapBytes>> TimeMapOfLogonHours(std::string_view bytes);

} // namespace treescan::client::entries
