// The compact binary encoding of one attribute value inside a result buffer: a word with the
// index of the value's alternative in Value, then its fields in declaration order (numbers as
// words, texts and byte strings with their lengths, lists with a count first).
#pragma once

#include "client/buffer.h"
#include "client/directory_model.h"

#include <optional>
#include <vector>

namespace treescan::client {

// The value as it travels in a result. A Stream travels empty: its content is read through
// DSOpenStream.
std::vector<uint8_t> EncodeValue(uint32_t syntax, const Value& value);

// The value encoded at the reader's position, or none when the bytes are not a value.
std::optional<Value> DecodeValue(ByteReader& reader);

} // namespace treescan::client
