// Active Directory's binary identifiers read from network bytes: security identifiers (SIDs)
// and GUIDs in their usual text forms. Every length is checked against the bytes given.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace treescan::client::entries {

// The bytes of a GUID.
constexpr size_t kGuidBytes = 16;

// "S-1-5-21-..." of a binary SID (revision 1, sub-authority count, 48-bit big-endian
// authority, 32-bit little-endian sub-authorities) at the start of bytes; the SID's length in
// *used when given. None when the bytes are too short for the count or the revision is not 1.
std::optional<std::string> SidText(std::string_view bytes, size_t* used = nullptr);

// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (lower-case) of the 16 bytes of a GUID, the first three
// fields little-endian as Windows stores them. None unless bytes holds exactly 16.
std::optional<std::string> GuidText(std::string_view bytes);

} // namespace treescan::client::entries
