// Base64 (RFC 4648, with padding) as LDIF "::" values carry it, decoded by OpenSSL.
#pragma once

#include <string>
#include <string_view>

namespace treescan::client::ldif {

// Decodes text into out (replacing its contents); false when text is not base64: a character
// outside the alphabet, a length that is not a multiple of four, or misplaced padding.
bool DecodeBase64(std::string_view text, std::string& out);

} // namespace treescan::client::ldif
