// Active Directory's Integer and Large Integer values (signed decimal texts) and the Large
// Integers that hold times: FILETIMEs, 100 ns intervals since 1601-01-01 UTC.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace treescan::client::entries {

// The signed 64-bit number of a decimal text ("-" then digits, nothing else); none for any
// other text or a number outside 64 bits.
std::optional<int64_t> ParseAdInteger(std::string_view text);
// The same within 32 bits, as Integer (2.5.5.9) attributes hold: groupType -2147483646. AD
// also writes some 32-bit flag words unsigned (2147483650): those come back as the same bits.
std::optional<int32_t> ParseAdInteger32(std::string_view text);

struct FileTime {
    bool never = false;      // 0 or 9223372036854775807: the time is not set, or never comes
    int64_t unixSeconds = 0; // whole seconds since 1970-01-01 UTC (negative before 1970)
};

// The time a FILETIME text holds (accountExpires, pwdLastSet, lastLogonTimestamp, ...); none
// for a text that is not a number or a negative one (negative Large Integers are intervals,
// such as maxPwdAge, not times).
std::optional<FileTime> ParseFileTime(std::string_view text);

} // namespace treescan::client::entries
