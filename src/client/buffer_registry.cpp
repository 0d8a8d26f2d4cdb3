/*
 * Owns the live buffers in one map keyed by their address, so creating, finding and deleting a
 * buffer all go through the same table.
 */
#include "client/buffer_registry.h"

#include <memory>
#include <unordered_map>

namespace treescan::client {

namespace {

std::unordered_map<const Buf_T*, std::unique_ptr<Buf_T>>& LiveBuffers() {
    static std::unordered_map<const Buf_T*, std::unique_ptr<Buf_T>> buffers;
    return buffers;
}

} // namespace

Buf_T* NewBuffer(uint32_t capacity) {
    auto buf = std::make_unique<Buf_T>();
    buf->capacity = capacity;
    Buf_T* raw = buf.get();
    LiveBuffers().emplace(raw, std::move(buf));
    return raw;
}

Buf_T* FindBuffer(const Buf_T* buf) {
    // Compares the pointer's value without dereferencing it, so a stale pointer can be looked up.
    auto found = LiveBuffers().find(buf);
    return found == LiveBuffers().end() ? nullptr : found->second.get();
}

bool DeleteBuffer(const Buf_T* buf) {
    return LiveBuffers().erase(buf) > 0;
}

} // namespace treescan::client
