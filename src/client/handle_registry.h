// The buffers and filter cursors handed out to callers. The client owns them; a caller holds
// only the raw pointer, which is looked up on every call so that a freed or unknown pointer
// gives an error code instead of a use after free. They outlive restarts of the client, as a
// caller owns what it obtained until it frees it.
#pragma once

#include "client/buffer.h"
#include "client/filter.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace treescan::client {

template <typename T> class HandleRegistry {
  public:
    // A new live object; the caller's handle is the pointer.
    T* Add() {
        std::unique_ptr<T> owned;
        if (freed_.empty()) {
            owned = std::make_unique<T>();
        } else {
            owned = std::move(freed_.back());
            freed_.pop_back();
        }
        T* raw = owned.get();
        live_.insert(live_.begin() + static_cast<std::ptrdiff_t>(Position(raw)), std::move(owned));
        return raw;
    }
    // The live object behind a handle, or null.
    T* Find(const T* handle) const {
        size_t at = Position(handle);
        return at < live_.size() && live_[at].get() == handle ? live_[at].get() : nullptr;
    }
    // Frees the object behind a handle; false when none is live. A few freed objects are kept
    // for the next Add, as callers free and obtain objects all the time: a kept one is no longer
    // live, and its old handle finds nothing until Add hands it out again (as when the heap
    // gives the same memory again).
    bool Erase(const T* handle) {
        size_t at = Position(handle);
        if (at == live_.size() || live_[at].get() != handle)
            return false;
        auto found = live_.begin() + static_cast<std::ptrdiff_t>(at);
        if (freed_.size() < kKeptFreed) {
            **found = T{}; // what it held goes now, as if it were freed
            freed_.push_back(std::move(*found));
        }
        live_.erase(found);
        return true;
    }

  private:
    static constexpr size_t kKeptFreed = 8;

    // Where handle stands, or would stand, in live_.
    size_t Position(const T* handle) const {
        auto at = std::lower_bound(live_.begin(), live_.end(), handle,
                                   [](const std::unique_ptr<T>& live, const T* wanted) {
                                       return std::less<const T*>{}(live.get(), wanted);
                                   });
        return static_cast<size_t>(at - live_.begin());
    }

    // Ordered by address: a caller holds only a few objects at a time, and a handle is found by
    // bisection, without hashing, and added or freed without going to the heap.
    std::vector<std::unique_ptr<T>> live_;
    std::vector<std::unique_ptr<T>> freed_;
};

// Defined here, as nearly every operation looks up a buffer.
inline HandleRegistry<Buf_T>& Buffers() {
    static HandleRegistry<Buf_T> buffers;
    return buffers;
}
inline HandleRegistry<Filter_Cursor_T>& FilterCursors() {
    static HandleRegistry<Filter_Cursor_T> cursors;
    return cursors;
}

} // namespace treescan::client
