// Building a search filter and putting it into a search-filter request buffer.
#include "client/client_state.h"
#include "client/filter_registry.h"
#include "client/op_fault.h"
#include "client/ops/op_support.h"

using namespace treescan::client;

DSCCODE DSAllocFilter(Filter_Cursor_T** cursor) {
    if (auto fault = OpFault("DSAllocFilter"))
        return *fault;
    if (!cursor)
        return ERR_NULL_POINTER;
    *cursor = NewFilterCursor();
    return 0;
}

// The value is copied; the caller's pointer is kept only to hand it to the free routine of
// DSPutFilter or DSFreeFilter.
DSCCODE DSAddFilterToken(Filter_Cursor_T* cursor, uint32_t token, const void* value,
                         uint32_t syntax) {
    if (auto fault = OpFault("DSAddFilterToken"))
        return *fault;
    if (!cursor)
        return ERR_NULL_POINTER;
    Filter_Cursor_T* filter = FindFilterCursor(cursor);
    if (!filter)
        return ERR_INVALID_HANDLE;
    if (!filter->tokens.empty() && filter->tokens.back().token == FTOK_END)
        return ERR_INVALID_FILTER_SYNTAX;
    Filter_Cursor_T::Token added;
    added.token = token;
    switch (token) {
    case FTOK_END:
    case FTOK_OR:
    case FTOK_AND:
    case FTOK_NOT:
    case FTOK_LPAREN:
    case FTOK_RPAREN:
    case FTOK_EQ:
    case FTOK_PRESENT:
        break;
    case FTOK_ANAME:
        if (!value)
            return ERR_NULL_POINTER;
        added.name = static_cast<const char*>(value);
        break;
    case FTOK_AVAL: {
        if (!value)
            return ERR_NULL_POINTER;
        auto copied = CopyFilterValue(syntax, value);
        if (!copied)
            return ERR_BAD_SYNTAX;
        added.syntax = syntax;
        added.value = std::move(*copied);
        added.callerValue = const_cast<void*>(value);
        break;
    }
    default:
        return ERR_INVALID_FILTER_SYNTAX;
    }
    filter->tokens.push_back(std::move(added));
    return 0;
}

// On success the cursor is freed; on failure it stays the caller's.
DSCCODE DSPutFilter(DSContextHandle context, Buf_T* buf, Filter_Cursor_T* cursor,
                    FilterValueFree freeValue) {
    if (DSCCODE code = CheckCall("DSPutFilter", context, cursor != nullptr))
        return code;
    Buf_T* request = nullptr;
    BufferHeader header;
    if (DSCCODE code = OpenBuffer(buf, {BufferContent::FilterRequest}, request, header))
        return code;
    Filter_Cursor_T* filter = FindFilterCursor(cursor);
    if (!filter)
        return ERR_INVALID_HANDLE;
    if (filter->tokens.empty())
        return ERR_FILTER_TREE_EMPTY;
    if (!IsWellFormed(*filter))
        return ERR_INVALID_FILTER_SYNTAX;
    auto writer = StartContent(*request, BufferContent::FilterRequest, DSV_SEARCH_FILTER);
    if (!writer || !EncodeFilter(*filter, *writer))
        return ERR_BUFFER_FULL;
    FinishContent(*request, *writer, static_cast<uint32_t>(filter->tokens.size()));
    DeleteFilterCursor(filter, freeValue);
    return 0;
}

DSCCODE DSFreeFilter(Filter_Cursor_T* cursor, FilterValueFree freeValue) {
    if (auto fault = OpFault("DSFreeFilter"))
        return *fault;
    if (!cursor)
        return ERR_NULL_POINTER;
    if (!FindFilterCursor(cursor))
        return ERR_INVALID_HANDLE;
    DeleteFilterCursor(cursor, freeValue);
    return 0;
}
