#include "client/ops/state/class_def_replies.h"

#include <array>
#include <limits>
#include <span>
#include <string>

namespace treescan::client {

bool PutClassItems(ByteWriter& writer, const ClassDef& def, const ClassDef& items) {
    return writer.PutU32(def.flags) && writer.PutTextList(items.super) &&
           writer.PutTextList(items.containment) && writer.PutTextList(items.naming) &&
           writer.PutTextList(items.mandatory) && writer.PutTextList(items.optional);
}

bool PutClassItemsFrom(ByteWriter& writer, const ClassDef& def, const ClassDef& items,
                       ClassItemsPlace& place) {
    const std::array<std::span<const std::string>, ClassItemsPlace::kLists> lists = {
        items.super, items.containment, items.naming, items.mandatory, items.optional};
    if (!writer.Fits(4 + 4 * ClassItemsPlace::kLists))
        return false;
    const ClassItemsPlace before = place;
    writer.PutU32(def.flags);
    for (uint32_t list = 0; list < ClassItemsPlace::kLists; ++list) {
        const size_t countAt = writer.Size();
        writer.PutU32(0);
        if (list != place.list)
            continue;
        // Room is kept for the count words of the lists after this one.
        const size_t later = 4 * (ClassItemsPlace::kLists - 1 - list);
        uint32_t put = 0;
        for (; place.item < lists[list].size(); ++place.item, ++put) {
            const std::string& item = lists[list][place.item];
            if (!writer.Fits(later + 4 + item.size()))
                break;
            writer.PutText(item);
        }
        writer.PatchU32(countAt, put);
        if (place.item == lists[list].size()) {
            ++place.list;
            place.item = 0;
        }
    }
    return place.list != before.list || place.item != before.item;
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
