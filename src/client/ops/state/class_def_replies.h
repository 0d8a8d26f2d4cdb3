// The result a read of one class definition gives (DSReadClassDef of one name, its items as
// defined or expanded), encoded once per class and kind and copied into every result that
// holds it alone. A directory only appends definitions, and a definition keeps its position,
// so a reply of the items as defined never goes stale until the client restarts; one of the
// expanded items is kept only for a directory whose expansions hold as long.
#pragma once

#include "client/core/buffer.h"
#include "client/directory/directory_types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace treescan::client {

// Puts a class definition's flags and then the five item lists of items (the definition itself,
// or its expansion); false when they do not fit.
bool PutClassItems(ByteWriter& writer, const ClassDef& def, const ClassDef& items);

// How far the items of a class definition have been put, over portions: the list (super,
// containment, naming, mandatory, optional) and the item in it.
struct ClassItemsPlace {
    static constexpr uint32_t kLists = 5;
    uint32_t list = 0;
    size_t item = 0;
    bool Complete() const { return list == kLists; }
    bool AtStart() const { return list == 0 && item == 0; }
};

// Puts a class definition's flags and the five lists with, from place on, as many items as fit
// (each list's count is of the items put here), moving place past them; the lists before place
// are put empty. False when not even one item fits.
bool PutClassItemsFrom(ByteWriter& writer, const ClassDef& def, const ClassDef& items,
                       ClassItemsPlace& place);

class ClassDefReplies {
  public:
    // The result of infoType (DS_CLASS_DEFS or DS_EXPANDED_CLASS_DEFS) that holds the class at
    // position alone, def being that class and items what the result lists. Encoded on first
    // use; defined here, as nearly every read takes one that is encoded already.
    std::span<const uint8_t> Reply(uint32_t infoType, size_t position, const ClassDef& def,
                                   const ClassDef& items) {
        std::vector<std::vector<uint8_t>>& replies = replies_[infoType == DS_CLASS_DEFS ? 0 : 1];
        if (position >= replies.size())
            replies.resize(position + 1);
        if (replies[position].empty()) [[unlikely]]
            replies[position] = Encode(infoType, def, items);
        return replies[position];
    }

  private:
    static std::vector<uint8_t> Encode(uint32_t infoType, const ClassDef& def,
                                       const ClassDef& items);

    // Per kind (as defined, expanded), per class position; empty until encoded.
    std::array<std::vector<std::vector<uint8_t>>, 2> replies_;
};

} // namespace treescan::client
