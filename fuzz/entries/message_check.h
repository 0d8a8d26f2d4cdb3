// The shape of the one-line messages with which readers refuse their input.
#pragma once

#include <string>
#include <string_view>

namespace treescan::fuzz {

// "" when message is one line "source:line:column: what is wrong" with line and column
// numbers from 1; else what is wrong with it.
std::string CheckPositionMessage(std::string_view message, std::string_view source);
// "" when message is one line "source: what is wrong", a refusal of the whole file; else what
// is wrong with it.
std::string CheckFileMessage(std::string_view message, std::string_view source);

} // namespace treescan::fuzz
