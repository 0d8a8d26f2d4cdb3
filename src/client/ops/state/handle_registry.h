// The buffers and filter cursors handed out to callers. The client owns them; a caller holds
// only the raw pointer, which is looked up on every call so that a freed or unknown pointer
// gives an error code instead of a use after free. They outlive restarts of the client, as a
// caller owns what it obtained until it frees it.
#pragma once

#include "client/core/buffer.h"
#include "client/core/filter.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace treescan::client {

// What a freed object is left as: a new one.
template <typename T> void ClearToNew(T& object) {
    object = T{};
}

// Clear empties an object that is freed.
template <typename T, void (*Clear)(T&) = ClearToNew<T>> class HandleRegistry {
  public:
    // A new live object; the caller's handle is the pointer.
    T* Add() {
        if (free_.empty())
            Grow();
        Slot slot = free_.back();
        free_.pop_back();
        slot.chunk->live[slot.index] = true;
        return &slot.chunk->cells[slot.index].object;
    }
    // The live object behind a handle, or null. The handle's address alone says which slot it
    // would be, so a lookup neither searches nor reads memory that is not the registry's.
    T* Find(const T* handle) const {
        auto address = reinterpret_cast<uintptr_t>(handle);
        for (const std::unique_ptr<Chunk>& chunk : chunks_) {
            std::optional<size_t> index = IndexIn(*chunk, address);
            if (index)
                return chunk->live[*index] ? &chunk->cells[*index].object : nullptr;
        }
        return nullptr;
    }
    // Frees the object behind a handle; false when none is live. The object itself is kept for
    // the next Add, as callers free and obtain objects all the time: it is no longer live, and
    // its old handle finds nothing until Add hands it out again (as when the heap gives the
    // same memory again).
    bool Erase(const T* handle) {
        Slot slot = SlotOf(handle);
        if (!slot.chunk || !slot.chunk->live[slot.index])
            return false;
        Clear(slot.chunk->cells[slot.index].object); // what it held goes now, as if it were freed
        slot.chunk->live[slot.index] = false;
        free_.push_back(slot);
        return true;
    }

  private:
    // Objects are made a chunk at a time: a caller holds only a few at once, so there is
    // nearly always one chunk to look in.
    static constexpr size_t kChunkObjects = 32;

    // An object in a cell whose size is a power of two, so that finding the index of a handle
    // takes a mask and a shift.
    struct alignas(std::bit_ceil(sizeof(T))) Cell {
        T object;
    };
    struct Chunk {
        std::array<Cell, kChunkObjects> cells;
        std::array<bool, kChunkObjects> live{};
    };
    struct Slot {
        Chunk* chunk = nullptr; // null: no slot of the registry
        size_t index = 0;
    };

    // The index of the object of chunk that starts exactly at address, if any.
    static std::optional<size_t> IndexIn(const Chunk& chunk, uintptr_t address) {
        auto first = reinterpret_cast<uintptr_t>(&chunk.cells[0].object);
        uintptr_t offset = address - first; // wraps to a huge value below the chunk
        if (offset < sizeof(chunk.cells) && offset % sizeof(Cell) == 0)
            return offset / sizeof(Cell);
        return std::nullopt;
    }

    // The slot whose object starts exactly at handle, if any.
    Slot SlotOf(const T* handle) const {
        auto address = reinterpret_cast<uintptr_t>(handle);
        for (const std::unique_ptr<Chunk>& chunk : chunks_) {
            if (std::optional<size_t> index = IndexIn(*chunk, address))
                return {chunk.get(), *index};
        }
        return {};
    }

    void Grow() {
        chunks_.push_back(std::make_unique<Chunk>());
        Chunk* chunk = chunks_.back().get();
        // Handed out from the front of the chunk on, as free_ is taken from its back.
        for (size_t i = kChunkObjects; i-- > 0;)
            free_.push_back({chunk, i});
    }

    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<Slot> free_; // the slots not live, the one freed last at the back
};

// The registries, initialized before anything runs, so that the lookup every operation makes
// passes no check of a first use.
namespace registries {
constinit inline HandleRegistry<Buf_T, ClearForReuse> buffers;
constinit inline HandleRegistry<Filter_Cursor_T> filterCursors;
} // namespace registries

inline HandleRegistry<Buf_T, ClearForReuse>& Buffers() {
    return registries::buffers;
}
inline HandleRegistry<Filter_Cursor_T>& FilterCursors() {
    return registries::filterCursors;
}

} // namespace treescan::client
