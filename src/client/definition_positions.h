// The positions of the attribute definitions found for names as the caller spelled them, so
// that a name asked for again (the same names come for every object) takes no case-folding
// hash lookup. A definition keeps its position until the client restarts, so a kept answer
// holds; only names that were found are kept.
#pragma once

#include <array>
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

    static size_t SlotOf(std::string_view name);

    std::array<Slot, kSlots> slots_;
};

} // namespace treescan::client
