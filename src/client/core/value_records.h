// The value records of DSComputeAttrValSize and DSGetAttrVal: one value laid out as the record
// of its syntax (client_sdk.h) followed by the data its pointers reference, all in one block
// whose size ValueBlockSize gives. Nested records and arrays are aligned inside the block; the
// text syntaxes (1 to 5, 10, 20) are the zero-terminated text itself.
#pragma once

#include "client/directory/directory_types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace treescan::client {

// The block size of the value, or none when the value does not have the shape of the syntax.
std::optional<size_t> ValueBlockSize(uint32_t syntax, const Value& value);

// Writes the value into block, which holds ValueBlockSize bytes; false (nothing written) when
// the value does not have the shape of the syntax.
bool WriteValueBlock(uint32_t syntax, const Value& value, void* block);

// The same for a value of a text syntax known by its text alone: the text and its terminator,
// as a TextValue is laid out.
size_t TextBlockSize(std::string_view text);
void WriteTextBlock(std::string_view text, void* block);

} // namespace treescan::client
