// The objects by the hash of their full names: an open-addressing table of object positions.
// A name is found by comparing the names under its hash, which saves a copy of every name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace treescan::client {

class NameIndex {
  public:
    // Room for count objects without growing.
    void Reserve(size_t count);
    void Insert(uint64_t hash, size_t object);
    // The first object inserted under hash for which same(object) holds, or notFound.
    template <typename Same> size_t Find(uint64_t hash, Same&& same, size_t notFound) const;

  private:
    struct Slot {
        uint32_t hash = 0;   // the hash's low half: where the slot's probe starts, and a check
        uint32_t object = 0; // the object's position plus one; 0 for a free slot
    };

    size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }
    size_t Start(uint32_t hash) const { return hash & (slots_.size() - 1); }
    void Place(Slot slot);

    std::vector<Slot> slots_; // a power of two in size, at most half used
    size_t used_ = 0;
};

template <typename Same> size_t NameIndex::Find(uint64_t hash, Same&& same, size_t notFound) const {
    if (slots_.empty())
        return notFound;
    uint32_t low = static_cast<uint32_t>(hash);
    for (size_t i = Start(low); slots_[i].object != 0; i = Next(i)) {
        if (slots_[i].hash == low && same(size_t{slots_[i].object} - 1))
            return slots_[i].object - 1;
    }
    return notFound;
}

} // namespace treescan::client
