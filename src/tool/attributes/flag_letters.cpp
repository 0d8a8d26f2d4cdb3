#include "tool/attributes/flag_letters.h"

#include "platform/client_sdk.h"

#include <cstring>
#include <iterator>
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

// Whether every mark is one or two letters, set and clear alike: each mark then has its own
// place in the letters, whichever way its flag is.
template <size_t N> constexpr bool MarksFit(const FlagMark (&marks)[N]) {
    for (const FlagMark& mark : marks) {
        if (mark.set.empty() || mark.set.size() > 2 || mark.clear.size() != mark.set.size())
            return false;
    }
    return true;
}
static_assert(MarksFit(kObjectMarks) && MarksFit(kClassMarks) && MarksFit(kAttributeMarks));

// The letters of a flag word with every flag clear, and where each mark starts in them.
template <size_t N> struct Mark_Places {
    char clear[2 * N];
    size_t length;
    size_t start[N];
};

template <size_t N> constexpr Mark_Places<N> PlaceMarks(const FlagMark (&marks)[N]) {
    Mark_Places<N> places{};
    for (size_t i = 0; i < N; ++i) {
        places.start[i] = places.length;
        for (char letter : marks[i].clear)
            places.clear[places.length++] = letter;
    }
    return places;
}

constexpr Mark_Places<std::size(kObjectMarks)> kObjectPlaces = PlaceMarks(kObjectMarks);
constexpr Mark_Places<std::size(kClassMarks)> kClassPlaces = PlaceMarks(kClassMarks);
constexpr Mark_Places<std::size(kAttributeMarks)> kAttributePlaces = PlaceMarks(kAttributeMarks);
static_assert(kObjectPlaces.length == OBJECT_FLAG_LETTERS &&
              kClassPlaces.length == CLASS_FLAG_LETTERS &&
              kAttributePlaces.length == ATTRIBUTE_FLAG_LETTERS);

// The letters with every flag clear, the marks of the set flags written over their places, cut
// (and still terminated) where size runs out. Every attribute line has its flags formatted here.
template <size_t N>
void FormatMarks(uint32_t flags, const FlagMark (&marks)[N], const Mark_Places<N>& places,
                 char* dest, size_t size) {
    if (size == 0)
        return;
    char letters[2 * N];
    std::memcpy(letters, places.clear, places.length);
    for (size_t i = 0; i < N; ++i) {
        if ((flags & marks[i].bit) != 0)
            std::memcpy(letters + places.start[i], marks[i].set.data(), marks[i].set.size());
    }
    size_t count = places.length < size ? places.length : size - 1;
    std::memcpy(dest, letters, count);
    dest[count] = '\0';
}
} // namespace

void FormatObjectFlags(uint32_t objectFlags, char* dest, size_t size) {
    FormatMarks(objectFlags, kObjectMarks, kObjectPlaces, dest, size);
}

void FormatClassFlags(uint32_t classFlags, char* dest, size_t size) {
    FormatMarks(classFlags, kClassMarks, kClassPlaces, dest, size);
}

namespace {
// Every attribute line shows its flags, so their letters are taken whole from two tables made
// at compile time, one row for each setting of the low and of the high marks' flags.
constexpr size_t kLowAttributeMarks = 6;
constexpr size_t kHighAttributeMarks = std::size(kAttributeMarks) - kLowAttributeMarks;
constexpr size_t kLowAttributeLetters = kAttributePlaces.start[kLowAttributeMarks];
constexpr size_t kHighAttributeLetters = ATTRIBUTE_FLAG_LETTERS - kLowAttributeLetters;

// The rows need mark i's flag to be bit i.
template <size_t N> constexpr bool MarkIsItsBit(const FlagMark (&marks)[N]) {
    for (size_t i = 0; i < N; ++i) {
        if (marks[i].bit != uint32_t{1} << i)
            return false;
    }
    return true;
}
static_assert(MarkIsItsBit(kAttributeMarks));

// The letters of marks first .. first + COUNT - 1 for each setting of their flags: row r is for
// the flags r << first.
template <size_t COUNT, size_t LETTERS> struct Mark_Rows {
    char rows[size_t{1} << COUNT][LETTERS];
};

template <size_t COUNT, size_t LETTERS, size_t N>
constexpr Mark_Rows<COUNT, LETTERS> RowsOf(const FlagMark (&marks)[N], size_t first) {
    Mark_Rows<COUNT, LETTERS> table{};
    for (size_t row = 0; row < (size_t{1} << COUNT); ++row) {
        size_t at = 0;
        for (size_t i = 0; i < COUNT; ++i) {
            const FlagMark& mark = marks[first + i];
            for (char letter : ((row >> i) & 1) != 0 ? mark.set : mark.clear)
                table.rows[row][at++] = letter;
        }
    }
    return table;
}

constexpr Mark_Rows<kLowAttributeMarks, kLowAttributeLetters> kLowAttributeRows =
    RowsOf<kLowAttributeMarks, kLowAttributeLetters>(kAttributeMarks, 0);
constexpr Mark_Rows<kHighAttributeMarks, kHighAttributeLetters> kHighAttributeRows =
    RowsOf<kHighAttributeMarks, kHighAttributeLetters>(kAttributeMarks, kLowAttributeMarks);
} // namespace

void FormatAttributeFlags(uint32_t attrFlags, char* dest, size_t size) {
    if (size <= ATTRIBUTE_FLAG_LETTERS) {
        FormatMarks(attrFlags, kAttributeMarks, kAttributePlaces, dest, size);
        return;
    }
    constexpr uint32_t lowMask = (uint32_t{1} << kLowAttributeMarks) - 1;
    constexpr uint32_t highMask = (uint32_t{1} << kHighAttributeMarks) - 1;
    std::memcpy(dest, kLowAttributeRows.rows[attrFlags & lowMask], kLowAttributeLetters);
    std::memcpy(dest + kLowAttributeLetters,
                kHighAttributeRows.rows[(attrFlags >> kLowAttributeMarks) & highMask],
                kHighAttributeLetters);
    dest[ATTRIBUTE_FLAG_LETTERS] = '\0';
}

void FormatUnknownFlags(size_t letters, char* dest, size_t size) {
    if (size == 0)
        return;
    size_t count = letters < size ? letters : size - 1;
    std::memset(dest, '?', count);
    dest[count] = '\0';
}
