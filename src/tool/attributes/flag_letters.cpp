#include "tool/attributes/flag_letters.h"

#include "platform/client_sdk.h"

#include <cstring>
#include <string_view>

namespace {
struct FlagMark {
    uint32_t bit;
    std::string_view set;
    std::string_view clear;
};

constexpr FlagMark kObjectMarks[] = {
    {DS_ALIAS_ENTRY, "A", "-"},
    {DS_PARTITION_ROOT, "P", "-"},
    {DS_CONTAINER_ENTRY, "C", "-"},
};

constexpr FlagMark kClassMarks[] = {
    {DS_CONTAINER_CLASS, "C", "-"},         {DS_EFFECTIVE_CLASS, "E", "-"},
    {DS_NONREMOVABLE_CLASS, "Nr", "--"},    {DS_AMBIGUOUS_NAMING, "An", "--"},
    {DS_AMBIGUOUS_CONTAINMENT, "Ac", "--"},
};

constexpr FlagMark kAttributeMarks[] = {
    {DS_SINGLE_VALUED_ATTR, "Sv", "--"}, {DS_SIZED_ATTR, "Z", "-"},
    {DS_NONREMOVABLE_ATTR, "Nr", "--"},  {DS_READ_ONLY_ATTR, "Ro", "--"},
    {DS_HIDDEN_ATTR, "H", "-"},          {DS_STRING_ATTR, "St", "--"},
    {DS_SYNC_IMMEDIATE, "Y", "-"},       {DS_PUBLIC_READ, "Pr", "--"},
    {DS_SERVER_READ, "Sr", "--"},        {DS_WRITE_MANAGED, "W", "-"},
    {DS_PER_REPLICA, "Rp", "--"},
};

// Whether every mark is one or two letters, as FormatMarks puts them.
template <size_t N> constexpr bool MarksFit(const FlagMark (&marks)[N]) {
    for (const FlagMark& mark : marks) {
        if (mark.set.empty() || mark.set.size() > 2 || mark.clear.empty() || mark.clear.size() > 2)
            return false;
    }
    return true;
}
static_assert(MarksFit(kObjectMarks) && MarksFit(kClassMarks) && MarksFit(kAttributeMarks));

// Copies the marks one after the other, cut (and still terminated) where size runs out. The
// marks are put together first and cut once, two letters at a time, as the flags of every
// attribute line are formatted here.
template <size_t N>
void FormatMarks(uint32_t flags, const FlagMark (&marks)[N], char* dest, size_t size) {
    if (size == 0)
        return;
    char letters[2 * N + 1];
    size_t used = 0;
    for (const FlagMark& mark : marks) {
        std::string_view mine = (flags & mark.bit) != 0 ? mark.set : mark.clear;
        letters[used] = mine[0];
        letters[used + 1] = mine[mine.size() - 1]; // overwritten next when the mark is one letter
        used += mine.size();
    }
    size_t count = used < size ? used : size - 1;
    std::memcpy(dest, letters, count);
    dest[count] = '\0';
}
} // namespace

void FormatObjectFlags(uint32_t objectFlags, char* dest, size_t size) {
    FormatMarks(objectFlags, kObjectMarks, dest, size);
}

void FormatClassFlags(uint32_t classFlags, char* dest, size_t size) {
    FormatMarks(classFlags, kClassMarks, dest, size);
}

void FormatAttributeFlags(uint32_t attrFlags, char* dest, size_t size) {
    FormatMarks(attrFlags, kAttributeMarks, dest, size);
}

void FormatUnknownFlags(size_t letters, char* dest, size_t size) {
    if (size == 0)
        return;
    size_t count = letters < size ? letters : size - 1;
    std::memset(dest, '?', count);
    dest[count] = '\0';
}
