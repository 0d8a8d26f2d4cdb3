/*
 * Checks the fixed-width letter strings that stand for object, class and attribute flags. Cases go
 * through ExpectLetters, which takes the formatter as an argument and the width as a template
 * parameter, so one loop serves the three kinds of flags. A set flag shows its one or two letters
 * at a place of its own and a clear flag shows as many dashes, which keeps columns aligned
 * whatever is set. The last two tests call the formatters directly, for short destinations and for
 * unknown flags.
 */
#include "tool/attributes/flag_letters.h"

#include "platform/client_sdk.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

struct LetterCase {
    uint32_t flags;
    const char* letters;
};

// Formats every case into a buffer of exactly Width letters and a terminator.
template <size_t Width>
void ExpectLetters(void (*format)(uint32_t, char*, size_t),
                   std::initializer_list<LetterCase> cases) {
    for (const LetterCase& c : cases) {
        char letters[Width + 1];
        format(c.flags, letters, sizeof letters);
        EXPECT_STREQ(letters, c.letters) << std::hex << c.flags;
        // The comparison above would pass if the result and the case text were short by the same
        // amount; this ties both to Width.
        EXPECT_EQ(std::string(letters).size(), Width);
    }
}

TEST(FlagLetters, ObjectFlags) {
    ExpectLetters<OBJECT_FLAG_LETTERS>(
        FormatObjectFlags,
        {
            {0, "---"},
            {DS_ALIAS_ENTRY, "A--"},
            {DS_PARTITION_ROOT, "-P-"},
            {DS_PARTITION_ROOT | DS_CONTAINER_ENTRY, "-PC"},
            {DS_ALIAS_ENTRY | DS_PARTITION_ROOT | DS_CONTAINER_ENTRY | 0x80, "APC"},
        });
}

// A two-letter flag takes two places, so DS_AMBIGUOUS_NAMING alone gives four dashes, An and two
// more dashes. Bits above 0x1F, such as 0x100, leave no mark.
TEST(FlagLetters, ClassFlags) {
    ExpectLetters<CLASS_FLAG_LETTERS>(FormatClassFlags,
                                      {
                                          {0, "--------"},
                                          {DS_CONTAINER_CLASS | DS_EFFECTIVE_CLASS, "CE------"},
                                          {DS_EFFECTIVE_CLASS | DS_NONREMOVABLE_CLASS, "-ENr----"},
                                          {DS_AMBIGUOUS_NAMING, "----An--"},
                                          {DS_AMBIGUOUS_CONTAINMENT | 0x100, "------Ac"},
                                          {0x1F, "CENrAnAc"},
                                      });
}

// 0x3F and 0x7C0 split the eleven known bits: the low six fill the first ten places, the other
// five the last eight.
TEST(FlagLetters, AttributeFlagsTakeEighteenCharacters) {
    ExpectLetters<ATTRIBUTE_FLAG_LETTERS>(
        FormatAttributeFlags,
        {
            {0, "------------------"},
            {DS_SINGLE_VALUED_ATTR | DS_STRING_ATTR, "Sv------St--------"},
            {DS_SIZED_ATTR | DS_HIDDEN_ATTR | DS_SYNC_IMMEDIATE | DS_WRITE_MANAGED,
             "--Z----H--Y----W--"},
            {DS_NONREMOVABLE_ATTR | DS_READ_ONLY_ATTR, "---NrRo-----------"},
            {DS_PUBLIC_READ | DS_SERVER_READ | DS_PER_REPLICA | 0x800, "-----------PrSr-Rp"},
            {0x7FF, "SvZNrRoHStYPrSrWRp"},
            {0x3F, "SvZNrRoHSt--------"},
            {0x7C0, "----------YPrSrWRp"},
            {0xFFFFF800, "------------------"},
        });
}

// Text is cut to the size less one: five bytes hold four of the eight class letters, twelve bytes
// eleven of the eighteen attribute letters.
TEST(FlagLetters, SmallDestinationIsCutAndTerminated) {
    char letters[5] = "xxxx";
    FormatClassFlags(0x1F, letters, sizeof letters);
    EXPECT_STREQ(letters, "CENr");
    char attribute[12] = "";
    FormatAttributeFlags(0x7FF, attribute, sizeof attribute);
    EXPECT_STREQ(attribute, "SvZNrRoHStY");
    char unknown[4];
    FormatUnknownFlags(CLASS_FLAG_LETTERS, unknown, sizeof unknown);
    EXPECT_STREQ(unknown, "???");
}

TEST(FlagLetters, UnknownFlagsFillEveryPlace) {
    char letters[ATTRIBUTE_FLAG_LETTERS + 1];
    FormatUnknownFlags(ATTRIBUTE_FLAG_LETTERS, letters, sizeof letters);
    EXPECT_EQ(std::string(letters), std::string(ATTRIBUTE_FLAG_LETTERS, '?'));
}

} // namespace
