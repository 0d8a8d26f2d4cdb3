#include "client/definition_positions.h"

#include "client/directory/directory_types.h"

#include <bit>

namespace treescan::client {

size_t DefinitionPositions::SlotOf(std::string_view name) {
    // The length and the first and last words of the name as spelled.
    uint64_t first = name.size() < 8 ? ShortNameWord(name) : NameWordAt(name, 0);
    uint64_t last = name.size() < 8 ? 0 : NameWordAt(name, name.size() - 8);
    uint64_t hash = (first ^ std::rotl(last, 23) ^ name.size()) * 0x9e3779b97f4a7c15u;
    return static_cast<size_t>(hash >> 32) % kSlots;
}

} // namespace treescan::client
