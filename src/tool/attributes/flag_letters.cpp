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

const FlagMark kObjectMarks[] = {
    {DS_ALIAS_ENTRY, "A", "-"},
    {DS_PARTITION_ROOT, "P", "-"},
    {DS_CONTAINER_ENTRY, "C", "-"},
};

const FlagMark kClassMarks[] = {
    {DS_CONTAINER_CLASS, "C", "-"},         {DS_EFFECTIVE_CLASS, "E", "-"},
    {DS_NONREMOVABLE_CLASS, "Nr", "--"},    {DS_AMBIGUOUS_NAMING, "An", "--"},
    {DS_AMBIGUOUS_CONTAINMENT, "Ac", "--"},
};

const FlagMark kAttributeMarks[] = {
    {DS_SINGLE_VALUED_ATTR, "Sv", "--"}, {DS_SIZED_ATTR, "Z", "-"},
    {DS_NONREMOVABLE_ATTR, "Nr", "--"},  {DS_READ_ONLY_ATTR, "Ro", "--"},
    {DS_HIDDEN_ATTR, "H", "-"},          {DS_STRING_ATTR, "St", "--"},
    {DS_SYNC_IMMEDIATE, "Y", "-"},       {DS_PUBLIC_READ, "Pr", "--"},
    {DS_SERVER_READ, "Sr", "--"},        {DS_WRITE_MANAGED, "W", "-"},
    {DS_PER_REPLICA, "Rp", "--"},
};

// Copies the marks one after the other, cut (and still terminated) where size runs out. The
// letters go one by one: a mark is one or two letters, and the flags of every attribute line
// are formatted here.
template <size_t N>
void FormatMarks(uint32_t flags, const FlagMark (&marks)[N], char* dest, size_t size) {
    if (size == 0)
        return;
    size_t used = 0;
    for (const FlagMark& mark : marks) {
        for (char letter : (flags & mark.bit) != 0 ? mark.set : mark.clear) {
            if (used == size - 1) {
                dest[used] = '\0';
                return;
            }
            dest[used++] = letter;
        }
    }
    dest[used] = '\0';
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
