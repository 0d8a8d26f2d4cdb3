// The buffers and filter cursors handed out to callers. The client owns them; a caller holds
// only the raw pointer, which is looked up here on every call so that a freed or unknown
// pointer gives an error code instead of a use after free.
#pragma once

#include "client/buffer.h"

#include <cstdint>

namespace treescan::client {

Buf_T* NewBuffer(uint32_t capacity);
// The live buffer behind a pointer, or null.
Buf_T* FindBuffer(const Buf_T* buf);
bool DeleteBuffer(const Buf_T* buf);

} // namespace treescan::client
