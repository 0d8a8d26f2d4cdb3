// The positions of the attribute definitions found for names as the caller spelled them, so
// that a name asked for again (the same names come for every object) takes no case-folding
// hash lookup. A definition keeps its position until the client restarts, so a kept answer
// holds; only names that were found are kept.
#pragma once

#include "client/directory/directory_types.h"

#include <bit>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::client {

class DefinitionPositions {
  public:
    // The position kept for name, spelled exactly so, if any. Defined here, as every read of a
    // definition by name looks one up.
    std::optional<size_t> Find(std::string_view name) const {
        if (slots_.empty())
            return std::nullopt;
        const Slot& slot = slots_[SlotOf(name)];
        if (slot.kept)
            return slot.position;
        return std::nullopt;
    }
    // Keeps the position of name, in place of what was kept for it before. A kept name stays
    // kept: the table grows rather than drop one.
    void Keep(std::string_view name, size_t position);

  private:
    struct Slot {
        std::string name;
        size_t position = 0;
        bool kept = false;
    };

    // The slot of name: the first of its probe sequence that holds it or is free. Slots are
    // probed one after another from the name's hash, so a name is found in the first slot
    // unless names collide, and the table is kept at most half full.
    size_t SlotOf(std::string_view name) const {
        size_t mask = slots_.size() - 1;
        for (size_t i = HashOf(name) & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (!slot.kept || slot.name == name)
                return i;
        }
    }

    static size_t HashOf(std::string_view name) {
        // The length and the first and last words of the name as spelled.
        uint64_t first = name.size() < 8 ? ShortNameWord(name) : NameWordAt(name, 0);
        uint64_t last = name.size() < 8 ? 0 : NameWordAt(name, name.size() - 8);
        uint64_t hash = (first ^ std::rotl(last, 23) ^ name.size()) * 0x9e3779b97f4a7c15u;
        return static_cast<size_t>(hash >> 32);
    }

    std::vector<Slot> slots_; // a power of two of them, or none before the first Keep
    size_t kept_ = 0;
};

} // namespace treescan::client
