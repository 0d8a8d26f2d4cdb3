// Name comparison of the tool: only the letters a to z fold onto A to Z, bytes compare unsigned,
// and a name that is the beginning of another sorts first.
#pragma once

#include <string_view>

int CompareNames(std::string_view a, std::string_view b);
bool NamesEqualIgnoringCase(std::string_view a, std::string_view b);
