#include "client/snapshot/model_arena.h"

#include <cstring>

namespace treescan::client {

// Blocks of a fixed size; a large piece gets a block of its own, and the block being filled
// stays the one that small pieces go to.
uint8_t* ModelArena::Allocate(size_t size) {
    if (size > kBlockSize / 4) {
        blocks_.push_back(std::make_unique_for_overwrite<uint8_t[]>(size));
        return blocks_.back().get();
    }
    if (size > left_) {
        blocks_.push_back(std::make_unique_for_overwrite<uint8_t[]>(kBlockSize));
        free_ = blocks_.back().get();
        left_ = kBlockSize;
    }
    uint8_t* piece = free_;
    free_ += size;
    left_ -= size;
    return piece;
}

std::span<uint8_t> ModelArena::Keep(std::span<const uint8_t> bytes) {
    if (bytes.empty())
        return {};
    uint8_t* copy = Allocate(bytes.size());
    std::memcpy(copy, bytes.data(), bytes.size());
    return {copy, bytes.size()};
}

std::string_view ModelArena::Keep(std::string_view text) {
    std::span<uint8_t> copy =
        Keep(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    return {reinterpret_cast<const char*>(copy.data()), copy.size()};
}

} // namespace treescan::client
