// What the client left out of what it served: one place and reason, and how many. Recorded by
// RecordOmission (ops/omission_ops.h), read by DSGetOmission.
#pragma once

#include <cstdint>
#include <string>

namespace treescan::client {

struct Omission {
    std::string place;  // a full name
    std::string reason; // why it was left out
    uint32_t count = 0; // objects or values left out; 0 when not known
};

} // namespace treescan::client
