#include "client/ops/state/class_def_replies.h"

#include <limits>

namespace treescan::client {

bool PutClassItems(ByteWriter& writer, const ClassDef& def, const ClassDef& items) {
    return writer.PutU32(def.flags) && writer.PutTextList(items.super) &&
           writer.PutTextList(items.containment) && writer.PutTextList(items.naming) &&
           writer.PutTextList(items.mandatory) && writer.PutTextList(items.optional);
}

std::vector<uint8_t> ClassDefReplies::Encode(uint32_t infoType, const ClassDef& def,
                                             const ClassDef& items) {
    ByteWriter writer(std::numeric_limits<size_t>::max());
    writer.PutU32(static_cast<uint32_t>(BufferContent::ClassDefs));
    writer.PutU32(infoType);
    writer.PutU32(1);
    writer.PutText(def.name);
    PutClassItems(writer, def, items);
    return writer.Take();
}

} // namespace treescan::client
