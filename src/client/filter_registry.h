// The filter cursors handed out to callers: owned by the client, looked up by the raw pointer
// on every call so that a freed or unknown cursor gives an error code.
#pragma once

#include "client/filter.h"

namespace treescan::client {

Filter_Cursor_T* NewFilterCursor();
Filter_Cursor_T* FindFilterCursor(const Filter_Cursor_T* cursor);
// Frees the cursor, first handing each value the caller added to freeValue (when given).
void DeleteFilterCursor(const Filter_Cursor_T* cursor, FilterValueFree freeValue);

} // namespace treescan::client
