// The buffers and filter cursors handed out to callers. The client owns them; a caller holds
// only the raw pointer, which is looked up on every call so that a freed or unknown pointer
// gives an error code instead of a use after free. They outlive restarts of the client, as a
// caller owns what it obtained until it frees it.
#pragma once

#include "client/buffer.h"
#include "client/filter.h"

#include <memory>
#include <unordered_map>

namespace treescan::client {

template <typename T> class HandleRegistry {
  public:
    // A new live object; the caller's handle is the pointer.
    T* Add() {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        live_.emplace(raw, std::move(owned));
        return raw;
    }
    // The live object behind a handle, or null.
    T* Find(const T* handle) const {
        auto found = live_.find(handle);
        return found == live_.end() ? nullptr : found->second.get();
    }
    // Frees the object behind a handle; false when none is live.
    bool Erase(const T* handle) { return live_.erase(handle) > 0; }

  private:
    std::unordered_map<const T*, std::unique_ptr<T>> live_;
};

HandleRegistry<Buf_T>& Buffers();
HandleRegistry<Filter_Cursor_T>& FilterCursors();

} // namespace treescan::client
