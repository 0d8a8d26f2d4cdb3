// The positions of the attribute definitions found for names as the caller spelled them, so
// that a name asked for again (the same names come for every object) takes no case-folding
// hash lookup. A definition keeps its position until the client restarts, so a kept answer
// holds; only names that were found are kept.
#pragma once

#include "client/directory/directory_types.h"

#include <array>
#include <bit>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace treescan::client {

class DefinitionPositions {
  public:
    // The position kept for name, spelled exactly so, if any.
    std::optional<size_t> Find(std::string_view name) const {
        const Slot& slot = slots_[SlotOf(name)];
        if (slot.kept && slot.name == name)
            return slot.position;
        return std::nullopt;
    }
    // Keeps the position of name, in place of a name kept before in its slot.
    void Keep(std::string_view name, size_t position) {
        Slot& slot = slots_[SlotOf(name)];
        slot.name.assign(name);
        slot.position = position;
        slot.kept = true;
    }

  private:
    static constexpr size_t kSlots = 512; // more than the attributes a schema usually defines

    struct Slot {
        std::string name;
        size_t position = 0;
        bool kept = false;
    };

    // Defined here, as every read of a definition by name looks one up.
    static size_t SlotOf(std::string_view name) {
        // The length and the first and last words of the name as spelled.
        uint64_t first = name.size() < 8 ? ShortNameWord(name) : NameWordAt(name, 0);
        uint64_t last = name.size() < 8 ? 0 : NameWordAt(name, name.size() - 8);
        uint64_t hash = (first ^ std::rotl(last, 23) ^ name.size()) * 0x9e3779b97f4a7c15u;
        return static_cast<size_t>(hash >> 32) % kSlots;
    }

    std::array<Slot, kSlots> slots_;
};

} // namespace treescan::client
