#include "client/ops/state/definition_positions.h"

#include <utility>

namespace treescan::client {

namespace {
constexpr size_t kFirstSlots = 512; // more than twice the attributes a schema usually defines
} // namespace

void DefinitionPositions::Keep(std::string_view name, size_t position) {
    if (2 * (kept_ + 1) > slots_.size()) {
        std::vector<Slot> old = std::exchange(
            slots_, std::vector<Slot>(slots_.empty() ? kFirstSlots : 2 * slots_.size()));
        for (Slot& slot : old) {
            if (slot.kept)
                slots_[SlotOf(slot.name)] = std::move(slot);
        }
    }
    Slot& slot = slots_[SlotOf(name)];
    if (!slot.kept) {
        slot.name.assign(name);
        slot.kept = true;
        ++kept_;
    }
    slot.position = position;
}

} // namespace treescan::client
