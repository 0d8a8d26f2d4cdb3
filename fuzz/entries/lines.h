// Splitting fuzzer input into pieces at a separator byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace treescan::fuzz {

// The pieces of text between separators (one piece for a text without one, none for "").
std::vector<std::string> SplitAt(std::string_view text, char separator);

} // namespace treescan::fuzz
