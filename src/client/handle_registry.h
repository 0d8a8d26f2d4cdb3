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
        if (free_.empty()) {
            pool_.push_back(std::make_unique<T>());
            free_.push_back(pool_.back().get());
        }
        T* object = free_.back();
        free_.pop_back();
        live_.insert(live_.begin() + static_cast<std::ptrdiff_t>(Position(object)), object);
        return object;
    }
    // The live object behind a handle, or null.
    T* Find(const T* handle) const {
        size_t at = Position(handle);
        return at < live_.size() && live_[at] == handle ? live_[at] : nullptr;
    }
    // Frees the object behind a handle; false when none is live. The object itself is kept for
    // the next Add, as callers free and obtain objects all the time: it is no longer live, and
    // its old handle finds nothing until Add hands it out again (as when the heap gives the
    // same memory again).
    bool Erase(const T* handle) {
        size_t at = Position(handle);
        if (at == live_.size() || live_[at] != handle)
            return false;
        T* object = live_[at];
        *object = T{}; // what it held goes now, as if it were freed
        live_.erase(live_.begin() + static_cast<std::ptrdiff_t>(at));
        free_.push_back(object);
        return true;
    }

  private:
    // Where handle stands, or would stand, in live_.
    size_t Position(const T* handle) const {
        auto at = std::lower_bound(live_.begin(), live_.end(), handle, std::less<const T*>{});
        return static_cast<size_t>(at - live_.begin());
    }

    // Every object made, live or free: as many as the caller held at most at one time.
    std::vector<std::unique_ptr<T>> pool_;
    // Ordered by address: a caller holds only a few objects at a time, and a handle is found by
    // bisection, without hashing, and added or freed without going to the heap.
    std::vector<T*> live_;
    std::vector<T*> free_;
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
