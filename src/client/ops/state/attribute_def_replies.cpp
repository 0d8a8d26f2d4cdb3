#include "client/ops/state/attribute_def_replies.h"

#include <limits>
#include <utility>

namespace treescan::client {

void AttributeDefReplies::Encode(std::span<const AttributeDef> definitions, size_t last) {
    ByteWriter writer(std::numeric_limits<size_t>::max(), std::move(bytes_));
    for (size_t next = ends_.size(); next <= last; ++next) {
        const AttributeDef& def = definitions[next];
        writer.PutU32(static_cast<uint32_t>(BufferContent::AttrDefs));
        writer.PutU32(DS_ATTR_DEFS);
        writer.PutU32(1);
        writer.PutText(def.name);
        writer.PutU32(def.flags);
        writer.PutU32(def.syntax);
        writer.PutU32(def.lower);
        writer.PutU32(def.upper);
        ends_.push_back(writer.Size());
    }
    bytes_ = writer.Take();
}

} // namespace treescan::client
