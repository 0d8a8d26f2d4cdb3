/*
 * Grows and fills the hash table: Insert calls Reserve before the table would pass half full, so
 * the probe in Place meets a free slot and ends.
 */
#include "client/snapshot/name_index.h"

#include <bit>

namespace treescan::client {

void NameIndex::Reserve(size_t count) {
    // A power of two, because Start and Next mask with the size less one; count 3 gives 2 * 3 + 2
    // = 8 slots.
    size_t size = std::bit_ceil(2 * count + 2);
    if (size <= slots_.size())
        return;
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(size, Slot{});
    for (const Slot& slot : old) {
        if (slot.object != 0)
            Place(slot);
    }
}

void NameIndex::Place(Slot slot) {
    size_t i = Start(slot.hash);
    while (slots_[i].object != 0)
        i = Next(i);
    slots_[i] = slot;
}

void NameIndex::Insert(uint64_t hash, size_t object) {
    if (2 * (used_ + 1) > slots_.size())
        Reserve(2 * used_ + 2);
    Place({static_cast<uint32_t>(hash), static_cast<uint32_t>(object + 1)});
    ++used_;
}

} // namespace treescan::client
