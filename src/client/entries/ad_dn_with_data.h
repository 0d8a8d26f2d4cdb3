// Active Directory's DN-Binary (B:count:hex:DN, e.g. wellKnownObjects) and DN-String
// (S:count:text:DN) values split into their data and their DN. count is the number of hex
// digits, or of bytes of the text, that follow it.
#pragma once

#include "client/directory/directory_types.h"

#include <optional>
#include <string>
#include <string_view>

namespace treescan::client::entries {

struct DnWithBinary {
    Bytes data;
    std::string dn;
};
struct DnWithString {
    std::string text;
    std::string dn;
};

// None when the value does not start with "B:" / "S:", the count is not a decimal number, the
// data does not hold count digits or bytes followed by ":", or (DN-Binary) the count is odd or
// a digit is not hexadecimal. The DN is the rest, as it is (it may be empty).
std::optional<DnWithBinary> ParseDnBinary(std::string_view value);
std::optional<DnWithString> ParseDnString(std::string_view value);

} // namespace treescan::client::entries
