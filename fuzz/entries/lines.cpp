/*
 * Cuts text into copied pieces at each separator and keeps empty ones: at a comma, "a,,b" gives
 * "a", "" and "b", and "a," gives "a" and "".
 */
#include "fuzz/entries/lines.h"

namespace treescan::fuzz {

std::vector<std::string> SplitAt(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    size_t start = 0;
    for (size_t end = text.find(separator); end != text.npos; end = text.find(separator, start)) {
        pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

} // namespace treescan::fuzz
