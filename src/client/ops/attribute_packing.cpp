/*
 * Picks the attributes a result should carry and writes them in portions that fit the writer.
 * SelectAttributes yields indexes into the object's attributes; PackAttributes walks that
 * selection from the cursor and leaves the cursor where the next call must resume. The cursor
 * counts positions in the selection, so a continued result needs the same selection again.
 */
#include "client/ops/attribute_packing.h"

#include "client/core/value_codec.h"

#include <algorithm>

namespace treescan::client {

void SelectAttributes(std::span<const Attribute> attributes, bool all,
                      std::span<const std::string_view> names, std::vector<size_t>& selection) {
    selection.clear();
    auto holdsValues = [&](size_t i) { return !attributes[i].values.empty(); };
    if (all) {
        for (size_t i = 0; i < attributes.size(); ++i) {
            if (holdsValues(i))
                selection.push_back(i);
        }
        return;
    }
    for (std::string_view name : names) {
        // The scan goes on after a match, so several attributes of one name are all taken, while
        // the search of selection keeps a repeated name from adding them twice.
        for (size_t i = 0; i < attributes.size(); ++i) {
            // Most names differ in length, so the length is compared before the letters.
            if (attributes[i].name.size() != name.size() || !holdsValues(i) ||
                !NamesEqual(attributes[i].name, name) ||
                std::find(selection.begin(), selection.end(), i) != selection.end())
                continue;
            selection.push_back(i);
        }
    }
}

Packed PackAttributes(std::span<const Attribute> attributes, std::span<const size_t> selection,
                      uint32_t infoType, AttributeCursor& cursor, ByteWriter& writer,
                      uint32_t& entries) {
    entries = 0;
    bool withValues = infoType == DS_ATTRIBUTE_VALUES;
    // Kept between calls, so that encoding a value does not go to the heap.
    static std::vector<uint8_t> encoded;
    while (cursor.attr < selection.size()) {
        const Attribute& attribute = attributes[selection[cursor.attr]];
        size_t start = writer.Size();
        bool headed = writer.PutText(attribute.name) && writer.PutU32(attribute.syntax);
        size_t countAt = writer.Size();
        headed = headed && writer.PutU32(0);
        uint32_t values = 0;
        // If 3 of 5 values fit, the count is patched to 3 and Part returned; the next call writes
        // the name and syntax again, followed by the other 2.
        while (headed && withValues && cursor.value < attribute.values.size()) {
            EncodeValue(attribute.syntax, attribute.values[cursor.value], encoded);
            if (!writer.PutBytes(encoded))
                break;
            ++values;
            ++cursor.value;
        }
        // An entry without room for its first value is taken back whole, cursor unmoved. An
        // attribute without values would also end here, so with values requested the selection
        // must hold none.
        if (!headed || (withValues && values == 0)) {
            writer.Truncate(start);
            return entries == 0 ? Packed::Nothing : Packed::Part;
        }
        writer.PatchU32(countAt, values);
        ++entries;
        if (withValues && cursor.value < attribute.values.size())
            return Packed::Part;
        ++cursor.attr;
        cursor.value = 0;
    }
    return Packed::All;
}

} // namespace treescan::client
