// The compact binary encoding of one attribute value inside a result buffer: a word with the
// index of the value's alternative in Value, then its fields in declaration order (numbers as
// words, texts and byte strings with their lengths, lists with a count first).
#pragma once

#include "client/core/buffer.h"
#include "client/directory/directory_types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace treescan::client {

// The syntaxes whose values are a single text.
constexpr bool IsTextSyntax(uint32_t syntax) {
    switch (syntax) {
    case SYN_DIST_NAME:
    case SYN_CE_STRING:
    case SYN_CI_STRING:
    case SYN_PR_STRING:
    case SYN_NU_STRING:
    case SYN_TEL_NUMBER:
    case SYN_CLASS_NAME:
        return true;
    default:
        return false;
    }
}

// The syntaxes whose values are a single number.
constexpr bool IsNumberSyntax(uint32_t syntax) {
    switch (syntax) {
    case SYN_BOOLEAN:
    case SYN_INTEGER:
    case SYN_COUNTER:
    case SYN_TIME:
    case SYN_INTERVAL:
        return true;
    default:
        return false;
    }
}

// The value as it travels in a result. A Stream travels empty: its content is read through
// DSOpenStream.
std::vector<uint8_t> EncodeValue(uint32_t syntax, const Value& value);
// The same, in place of what encoded held (its storage is reused).
void EncodeValue(uint32_t syntax, const Value& value, std::vector<uint8_t>& encoded);

// The value encoded at the reader's position, or none when the bytes are not a value.
std::optional<Value> DecodeValue(ByteReader& reader);

// The text of a TextValue whose encoding the bytes are, read in place; none when they are the
// encoding of anything else (or of nothing).
std::optional<std::string_view> EncodedText(std::span<const uint8_t> encoded);

} // namespace treescan::client
