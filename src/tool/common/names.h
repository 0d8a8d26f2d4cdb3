// Name comparison of the tool: only the letters a to z fold onto A to Z, bytes compare unsigned,
// and a name that is the beginning of another sorts first.
#pragma once

#include <cstdint>
#include <string_view>

int CompareNames(std::string_view a, std::string_view b);
// Inline: names of different lengths never compare equal, and most checks end there.
inline bool NamesEqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareNames(a, b) == 0;
}

// The first NAME_KEY_CHARS characters of name folded as CompareNames folds them, the first in
// the highest byte, zeros past the name's end. A name holds no zero byte, so names whose keys
// differ compare as their keys do; names with equal keys compare as the rest after the key's
// characters does.
constexpr size_t NAME_KEY_CHARS = 8;
uint64_t NameKey(std::string_view name);
