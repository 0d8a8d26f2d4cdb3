/*
 * Owns the filter cursors in a map keyed by their own address. A handle is only compared as a key
 * and never dereferenced before it is found, so an unknown or already deleted one yields null, or
 * does nothing on deletion.
 */
#include "client/filter_registry.h"

#include <memory>
#include <unordered_map>

namespace treescan::client {

namespace {

std::unordered_map<const Filter_Cursor_T*, std::unique_ptr<Filter_Cursor_T>>& LiveCursors() {
    static std::unordered_map<const Filter_Cursor_T*, std::unique_ptr<Filter_Cursor_T>> cursors;
    return cursors;
}

} // namespace

Filter_Cursor_T* NewFilterCursor() {
    auto cursor = std::make_unique<Filter_Cursor_T>();
    Filter_Cursor_T* raw = cursor.get();
    LiveCursors().emplace(raw, std::move(cursor));
    return raw;
}

Filter_Cursor_T* FindFilterCursor(const Filter_Cursor_T* cursor) {
    auto found = LiveCursors().find(cursor);
    return found == LiveCursors().end() ? nullptr : found->second.get();
}

void DeleteFilterCursor(const Filter_Cursor_T* cursor, FilterValueFree freeValue) {
    auto found = LiveCursors().find(cursor);
    if (found == LiveCursors().end())
        return;
    // Caller values are handed back before the erase, which destroys the tokens holding their
    // pointers. Null values are skipped.
    if (freeValue) {
        for (const auto& token : found->second->tokens) {
            if (token.token == FTOK_AVAL && token.callerValue)
                freeValue(token.syntax, token.callerValue);
        }
    }
    LiveCursors().erase(found);
}

} // namespace treescan::client
