// The bytes an attribute definition takes in a definition result (its name, flags, syntax and
// bounds), encoded once per definition and copied into every result that holds it. A directory
// only appends definitions, and a definition keeps its position, so an encoding never goes
// stale until the client restarts.
#pragma once

#include "client/directory/directory_types.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace treescan::client {

class AttributeDefReplies {
  public:
    // The encoding of definitions[index]; those before it not encoded yet are encoded too.
    std::span<const uint8_t> Of(std::span<const AttributeDef> definitions, size_t index);

  private:
    std::vector<uint8_t> bytes_; // the encodings, in definition order
    std::vector<size_t> ends_;   // where each definition's encoding ends in bytes_
};

} // namespace treescan::client
