// Building a search filter and putting it into a search-filter request buffer.
#include "client/ops/op_call.h"
#include "client/ops/op_guard.h"
#include "client/ops/op_support.h"
#include "client/ops/state/client_state.h"
#include "client/ops/state/handle_registry.h"

using namespace treescan::client;

namespace {

// Frees a live cursor, first handing each value the caller added to freeValue (when given).
void FreeCursor(const Filter_Cursor_T& cursor, FilterValueFree freeValue) {
    if (freeValue) {
        // Only FTOK_AVAL tokens carry a caller's pointer, and it goes back with the syntax it was
        // added under.
        for (const auto& token : cursor.tokens) {
            if (token.token == FTOK_AVAL && token.callerValue)
                freeValue(token.syntax, token.callerValue);
        }
    }
    // The erase comes last because the loop still reads the cursor's tokens. The reference passed
    // in must not be used afterwards.
    FilterCursors().Erase(&cursor);
}

} // namespace

DSCCODE DSAllocFilter(Filter_Cursor_T** cursor) {
    return Guarded([&]() -> DSCCODE {
        if (DSCCODE code = OpCall("DSAllocFilter").Pointers(cursor != nullptr).Check())
            return code;
        *cursor = FilterCursors().Add();
        return 0;
    });
}

// The value is copied; the caller's pointer is kept only to hand it to the free routine of
// DSPutFilter or DSFreeFilter.
DSCCODE DSAddFilterToken(Filter_Cursor_T* cursor, uint32_t token, const void* value,
                         uint32_t syntax) {
    return Guarded([&]() -> DSCCODE {
        if (DSCCODE code = OpCall("DSAddFilterToken").Pointers(cursor != nullptr).Check())
            return code;
        Filter_Cursor_T* filter = FilterCursors().Find(cursor);
        if (!filter)
            return ERR_INVALID_HANDLE;
        // FTOK_END closes the filter: any token after it is refused, a second FTOK_END included.
        if (!filter->tokens.empty() && filter->tokens.back().token == FTOK_END)
            return ERR_INVALID_FILTER_SYNTAX;
        Filter_Cursor_T::Token added;
        added.token = token;
        switch (token) {
        // These tokens stand alone, so value and syntax are ignored for them and value may be
        // null.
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
            // No copy means the syntax cannot be used for a filter value. The token has not been
            // added yet, so the cursor stays as it was and the value remains the caller's.
            auto copied = CopyFilterValue(syntax, value);
            if (!copied)
                return ERR_BAD_SYNTAX;
            added.syntax = syntax;
            added.value = std::move(*copied);
            // The const is cast away because the free routine takes a pointer it may release; the
            // filter itself is encoded from the cursor.
            added.callerValue = const_cast<void*>(value);
            break;
        }
        default:
            return ERR_INVALID_FILTER_SYNTAX;
        }
        filter->tokens.push_back(std::move(added));
        return 0;
    });
}

// On success the cursor is freed; on failure it stays the caller's.
DSCCODE DSPutFilter(DSContextHandle context, Buf_T* buf, Filter_Cursor_T* cursor,
                    FilterValueFree freeValue) {
    return Guarded([&]() -> DSCCODE {
        if (DSCCODE code =
                OpCall("DSPutFilter").InContext(context).Pointers(cursor != nullptr).Check())
            return code;
        Buf_T* request = nullptr;
        BufferHeader header;
        // The buffer must have been prepared by DSInitBuf with DSV_SEARCH_FILTER, which gives it
        // this content.
        if (DSCCODE code = OpenBuffer(buf, {BufferContent::FilterRequest}, request, header))
            return code;
        Filter_Cursor_T* filter = FilterCursors().Find(cursor);
        if (!filter)
            return ERR_INVALID_HANDLE;
        if (filter->tokens.empty())
            return ERR_FILTER_TREE_EMPTY;
        // Both tests of the tokens come before StartContent, so a filter refused by them leaves
        // the request buffer untouched.
        if (!IsWellFormed(*filter))
            return ERR_INVALID_FILTER_SYNTAX;
        auto writer = StartContent(*request, BufferContent::FilterRequest, DSV_SEARCH_FILTER);
        if (!writer || !EncodeFilter(*filter, *writer))
            return ERR_BUFFER_FULL;
        // The count covers all tokens, FTOK_END as well: a cursor holding a name, FTOK_EQ, a value
        // and FTOK_END is recorded as 4.
        FinishContent(*request, *writer, static_cast<uint32_t>(filter->tokens.size()));
        // The caller's values are released only once the request is finished, so after
        // ERR_BUFFER_FULL the same cursor can be put into a larger buffer.
        FreeCursor(*filter, freeValue);
        return 0;
    });
}

DSCCODE DSFreeFilter(Filter_Cursor_T* cursor, FilterValueFree freeValue) {
    return Guarded([&]() -> DSCCODE {
        if (DSCCODE code = OpCall("DSFreeFilter").Pointers(cursor != nullptr).Check())
            return code;
        // The tokens are not checked for form, so a filter that is only partly built can be freed
        // too. A cursor that DSPutFilter took successfully is already gone and must not be passed
        // here.
        const Filter_Cursor_T* filter = FilterCursors().Find(cursor);
        if (!filter)
            return ERR_INVALID_HANDLE;
        FreeCursor(*filter, freeValue);
        return 0;
    });
}
