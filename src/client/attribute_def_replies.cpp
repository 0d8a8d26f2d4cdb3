/*
 * Appends encodings to one byte array on demand and answers each request with a slice of it.
 */
#include "client/attribute_def_replies.h"

#include "client/buffer.h"

#include <limits>
#include <utility>

namespace treescan::client {

std::span<const uint8_t> AttributeDefReplies::Of(std::span<const AttributeDef> definitions,
                                                 size_t index) {
    if (index >= ends_.size()) {
        // The writer takes over bytes_, so new encodings follow the old; a span returned earlier
        // must not be used after a call that adds more.
        ByteWriter writer(std::numeric_limits<size_t>::max(), std::move(bytes_));
        for (size_t next = ends_.size(); next <= index; ++next) {
            const AttributeDef& def = definitions[next];
            writer.PutText(def.name);
            writer.PutU32(def.flags);
            writer.PutU32(def.syntax);
            writer.PutU32(def.lower);
            writer.PutU32(def.upper);
            ends_.push_back(writer.Size());
        }
        bytes_ = writer.Take();
    }
    // With ends_ {10, 25}, index 1 starts at 10 and takes 15 bytes.
    size_t start = index == 0 ? 0 : ends_[index - 1];
    return std::span<const uint8_t>(bytes_).subspan(start, ends_[index] - start);
}

} // namespace treescan::client
