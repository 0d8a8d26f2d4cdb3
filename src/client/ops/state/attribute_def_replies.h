// The bytes an attribute definition takes in a definition result (its name, flags, syntax and
// bounds), encoded once per definition and copied into every result that holds it. Each is kept
// behind the header of a result of whole definitions that holds it alone, so that such a result
// is one copy. A directory only appends definitions, and a definition keeps its position, so an
// encoding never goes stale until the client restarts.
#pragma once

#include "client/core/buffer.h"
#include "client/directory/directory_types.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace treescan::client {

class AttributeDefReplies {
  public:
    // The result of whole definitions that holds definitions[index] alone: the header, then the
    // entry. Those before it not encoded yet are encoded too. Defined here, as nearly every read
    // of a definition takes one that is encoded already.
    std::span<const uint8_t> Reply(std::span<const AttributeDef> definitions, size_t index) {
        if (index >= ends_.size())
            Encode(definitions, index);
        size_t start = index == 0 ? 0 : ends_[index - 1];
        return std::span<const uint8_t>(bytes_).subspan(start, ends_[index] - start);
    }
    // The entry of definitions[index] alone, as Reply holds it.
    std::span<const uint8_t> Entry(std::span<const AttributeDef> definitions, size_t index) {
        return Reply(definitions, index).subspan(kHeaderBytes);
    }

  private:
    // Encodes the definitions from the first not encoded yet up to definitions[last].
    void Encode(std::span<const AttributeDef> definitions, size_t last);

    std::vector<uint8_t> bytes_; // the replies, in definition order
    std::vector<size_t> ends_;   // where each definition's reply ends in bytes_
};

} // namespace treescan::client
