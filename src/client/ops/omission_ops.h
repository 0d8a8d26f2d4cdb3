// What the client leaves out of what it serves (a server's size limit, an entry it refuses, a
// referral it does not follow, a value it cuts), kept in the client state for DSGetOmission.
#pragma once

#include <cstdint>
#include <string_view>

namespace treescan::client {

// Records that count objects or values at place (a full name) were left out for reason; count 0
// when it is not known. A place and reason recorded before keep their first place in the list
// and get count added (at most 0xFFFFFFFF).
void RecordOmission(std::string_view place, std::string_view reason, uint32_t count);

} // namespace treescan::client
