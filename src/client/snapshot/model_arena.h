// Storage for the model's texts and encoded values: bytes kept in large blocks that never move,
// so a view into them holds as long as the arena, and the whole arena is freed in one go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace treescan::client {

class ModelArena {
  public:
    // A copy of the bytes, contiguous, valid while the arena lives.
    std::span<uint8_t> Keep(std::span<const uint8_t> bytes);
    std::string_view Keep(std::string_view text);

  private:
    static constexpr size_t kBlockSize = size_t{1} << 20;

    uint8_t* Allocate(size_t size);

    std::vector<std::unique_ptr<uint8_t[]>> blocks_;
    uint8_t* free_ = nullptr; // the unused end of the last block
    size_t left_ = 0;
};

} // namespace treescan::client
