// The hand-made pieces of value texts: numbers, fills and right-aligned texts laid out exactly as
// printf lays them out, and cut where the buffer ends.
#include "support/named_case.h"
#include "tool/values/value_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

namespace treescan::testing {
namespace {

struct NumberCase : NamedCase {
    long number;
    size_t width;
    char fill;
};

class ValueNumberTest : public ::testing::TestWithParam<NumberCase> {};

// The text printf gives for the row, signed ("%*ld", "%0*ld") or read unsigned.
std::string Printed(const NumberCase& c, bool readUnsigned) {
    char text[64];
    int width = static_cast<int>(c.width);
    if (readUnsigned)
        std::snprintf(text, sizeof text, c.fill == '0' ? "%0*lu" : "%*lu", width,
                      static_cast<unsigned long>(c.number));
    else
        std::snprintf(text, sizeof text, c.fill == '0' ? "%0*ld" : "%*ld", width, c.number);
    return text;
}

TEST_P(ValueNumberTest, LaidOutAsPrintf) {
    const NumberCase& c = GetParam();
    char buffer[64];
    Value_Text_T text;
    StartValueText(&text, buffer, sizeof buffer);
    AppendValueNumber(&text, c.number, c.width, c.fill);
    EXPECT_EQ(std::string(buffer, text.used), Printed(c, false));

    StartValueText(&text, buffer, sizeof buffer);
    AppendValueUnsigned(&text, static_cast<unsigned long>(c.number), c.width, c.fill);
    EXPECT_EQ(std::string(buffer, text.used), Printed(c, true));
    EXPECT_EQ(buffer[text.used], '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ValueNumberTest,
    ::testing::Values(
        NumberCase{"Zero", 0, 0, ' '}, NumberCase{"ZeroInTwoZeros", 0, 2, '0'},
        NumberCase{"OneDigitPaddedWithBlanks", 7, 3, ' '},
        NumberCase{"OneDigitPaddedWithZeros", 7, 2, '0'},
        NumberCase{"WiderThanTheField", 12345, 3, ' '}, NumberCase{"ExactlyTheField", 123, 3, '0'},
        // Blanks go before the sign, zeros after it.
        NumberCase{"NegativeWithBlanks", -5, 3, ' '}, NumberCase{"NegativeWithZeros", -5, 3, '0'},
        NumberCase{"NegativeFillingTheField", -42, 3, '0'},
        NumberCase{"Smallest", LONG_MIN, 0, ' '}, NumberCase{"Largest", LONG_MAX, 25, '0'},
        // Fields wider than the number's own room are padded all the same.
        NumberCase{"WideWithZeros", 7, 40, '0'}, NumberCase{"WideNegativeWithZeros", -5, 40, '0'},
        NumberCase{"WideNegativeWithBlanks", -5, 40, ' '},
        // The edges of the numbers of values and items.
        NumberCase{"LargestValueNumber", 999, 3, ' '},
        NumberCase{"FirstFourDigitNumber", 1000, 3, ' '},
        NumberCase{"TwoDigitsInThreeBlanks", 42, 3, ' '},
        NumberCase{"ThreeDigitsInTwoZeros", 100, 2, '0'},
        NumberCase{"TwoDigitsInFourBlanks", 42, 4, ' '}),
    CaseName());

TEST(ValueText, PiecesAreCutWhereTheBufferEnds) {
    char buffer[6];
    Value_Text_T text;
    StartValueText(&text, buffer, sizeof buffer);
    AppendValueRight(&text, "ab", 4);
    EXPECT_STREQ(buffer, "  ab");
    AppendValueNumber(&text, -123, 0, ' ');
    EXPECT_STREQ(buffer, "  ab-");
    AppendValueFill(&text, 'x', 3);
    AppendValueChars(&text, "more");
    EXPECT_STREQ(buffer, "  ab-");
    EXPECT_EQ(text.used, 5u);
}

TEST(ValueText, ValueNumbersAreCutWhereTheBufferEnds) {
    char buffer[6];
    Value_Text_T text;
    StartValueText(&text, buffer, sizeof buffer);
    AppendValueChars(&text, "abc");
    AppendValueNumber(&text, 7, 3, '0');
    EXPECT_STREQ(buffer, "abc00");
    AppendValueNumber(&text, 42, 3, ' ');
    EXPECT_STREQ(buffer, "abc00");
    EXPECT_EQ(text.used, 5u);
}

// A piece cut where the buffer ends keeps no part of a character; bytes that begin no valid
// sequence are cut as bytes.
TEST(ValueText, CutsFallBetweenCharacters) {
    char buffer[6];
    Value_Text_T text;
    StartValueText(&text, buffer, sizeof buffer);
    AppendValueChars(&text, "ab\xE6\x97\xA5\xE6\x97\xA5"); // ab日日
    EXPECT_STREQ(buffer, "ab\xE6\x97\xA5");
    StartValueText(&text, buffer, sizeof buffer);
    AppendValueText(&text, "%s", "abc\xC3\xA9\xC3\xA9"); // abcéé
    EXPECT_STREQ(buffer, "abc\xC3\xA9");
    StartValueText(&text, buffer, sizeof buffer);
    AppendValueText(&text, "%s", "abcd\xC3\xA9");
    EXPECT_STREQ(buffer, "abcd");
    StartValueText(&text, buffer, sizeof buffer);
    AppendValueChars(&text, "abcd\xE9x"); // Latin-1
    EXPECT_STREQ(buffer, "abcd\xE9");
    StartValueText(&text, buffer, sizeof buffer);
    AppendValueText(&text, "%s", "abcd\xE9x");
    EXPECT_STREQ(buffer, "abcd\xE9");
}

TEST(ValueText, RightAlignedUtf8CountsCharacters) {
    char buffer[16];
    Value_Text_T text;
    StartValueText(&text, buffer, sizeof buffer);
    AppendValueRight(&text, "\xC3\xA9t\xC3\xA9", 5); // été
    EXPECT_STREQ(buffer, "  \xC3\xA9t\xC3\xA9");
}

TEST(ValueText, RightAlignedTextLongerThanTheFieldIsWholeAndUnpadded) {
    char buffer[16];
    Value_Text_T text;
    StartValueText(&text, buffer, sizeof buffer);
    AppendValueRight(&text, "FALSE", 3);
    AppendValueRight(&text, "", 0);
    EXPECT_STREQ(buffer, "FALSE");
}

} // namespace
} // namespace treescan::testing
