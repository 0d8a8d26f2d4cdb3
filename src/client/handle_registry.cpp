/*
 * Keeps each registry in a function-local static, built on first call and shared by later callers.
 */
#include "client/handle_registry.h"

namespace treescan::client {

HandleRegistry<Buf_T>& Buffers() {
    static HandleRegistry<Buf_T> buffers;
    return buffers;
}

HandleRegistry<Filter_Cursor_T>& FilterCursors() {
    static HandleRegistry<Filter_Cursor_T> cursors;
    return cursors;
}

} // namespace treescan::client
