// Active Directory hands out the values of an attribute of more than MaxValRange values (1,500
// by default) in ranges: a read asking for member returns "member;range=0-1499", and the rest
// is asked for as "member;range=1500-*", up to a range that ends in "*". The range option of
// an attribute description, read and written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace treescan::client::ldap_server {

struct ValueRange {
    std::string description;      // the description without its range option ("member")
    uint64_t first = 0;           // the first value's position
    std::optional<uint64_t> last; // the last value's position; none for "*", the last range
};

// The range of a description with a "range=first-last" option (any case, among other
// options); none for one without, or with a range that does not parse or ends before it starts.
std::optional<ValueRange> ParseValueRange(std::string_view description);

// The description that asks for the values of description from position first on.
std::string RangeFrom(const std::string& description, uint64_t first);

} // namespace treescan::client::ldap_server
