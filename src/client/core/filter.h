// Search filters: the token list a caller builds on a cursor, its encoding in a search-filter
// request buffer, and its parse into the expression tree a search evaluates
// (directory/filter_expression.h).
//
// Grammar (FTOK_* tokens), NOT binding tightest, then AND, then OR:
//   expression := term { OR term } END
//   term       := factor { AND factor }
//   factor     := NOT factor | LPAREN or-list RPAREN | ANAME EQ AVAL | PRESENT ANAME
#pragma once

#include "client/core/buffer.h"
#include "client/directory/filter_expression.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct Filter_Cursor_T {
    struct Token {
        uint32_t token = 0;
        std::string name;                    // FTOK_ANAME
        uint32_t syntax = 0;                 // FTOK_AVAL
        treescan::client::FilterValue value; // FTOK_AVAL
        void* callerValue = nullptr;         // FTOK_AVAL: handed to the caller's free routine
    };
    std::vector<Token> tokens;
};

namespace treescan::client {

// The value a caller passes with FTOK_AVAL, copied: a text for the text syntaxes, a number for
// the numeric ones (Boolean_T for syntax 7); none for the syntaxes a filter cannot compare.
std::optional<FilterValue> CopyFilterValue(uint32_t syntax, const void* value);

// Appends the tokens to writer; false when they do not fit.
bool EncodeFilter(const Filter_Cursor_T& cursor, ByteWriter& writer);

// The expression of count encoded tokens at the reader's position; none when the bytes are not
// tokens or the tokens are not a well-formed expression ending in FTOK_END.
std::optional<FilterNode> ParseFilter(ByteReader& reader, uint32_t count);

// The same check over a cursor's tokens, before they are put.
bool IsWellFormed(const Filter_Cursor_T& cursor);

} // namespace treescan::client
