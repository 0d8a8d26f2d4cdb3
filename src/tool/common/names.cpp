/*
 * Orders names without regard to the case of a to z, pair by pair or through a packed integer key.
 */
#include "tool/common/names.h"

#include <algorithm>

namespace {
unsigned char Fold(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}
} // namespace

int CompareNames(std::string_view a, std::string_view b) {
    size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        unsigned char x = Fold(a[i]);
        unsigned char y = Fold(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

uint64_t NameKey(std::string_view name) {
    uint64_t key = 0;
    // All NAME_KEY_CHARS rounds run even for short names, which moves the first character to the
    // top byte: "cn" gives 0x434E000000000000.
    for (size_t i = 0; i < NAME_KEY_CHARS; ++i)
        key = (key << 8) | (i < name.size() ? Fold(name[i]) : 0U);
    return key;
}
