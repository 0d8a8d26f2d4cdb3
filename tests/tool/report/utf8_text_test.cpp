// Characters of UTF-8 text: counted, stepped over and cut between, with bytes that begin no
// valid sequence taken one by one.
#include "support/named_case.h"
#include "tool/report/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace treescan::testing {
namespace {

const std::string kE = "\xC3\xA9";             // é, two bytes
const std::string kSun = "\xE6\x97\xA5";       // 日, three bytes
const std::string kSmile = "\xF0\x9F\x98\x80"; // U+1F600, four bytes

struct CharCase : NamedCase {
    std::string text;
    size_t chars; // CharCount
    size_t cutAt; // the bytes asked of CharCut
    size_t cut;   // what CharCut gives
};

class Utf8Text : public ::testing::TestWithParam<CharCase> {};

TEST_P(Utf8Text, CountsAndCutsBetweenCharacters) {
    const CharCase& c = GetParam();
    EXPECT_EQ(CharCount(c.text), c.chars);
    EXPECT_EQ(CharCut(c.text, c.cutAt), c.cut);
    EXPECT_EQ(CharsForward(c.text, 0, c.chars), c.text.size());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Text,
    ::testing::Values(
        CharCase{"Empty", "", 0, 0, 0}, CharCase{"Ascii", "abc", 3, 2, 2},
        CharCase{"CutPastTheEnd", "abc", 3, 9, 3},
        // A cut inside a sequence moves back to its start; at its end it stays.
        CharCase{"TwoBytesCutInside", "a" + kE + "b", 3, 2, 1},
        CharCase{"TwoBytesCutAfter", "a" + kE + "b", 3, 3, 3},
        CharCase{"ThreeBytesCutAfterOne", kSun + kSun, 2, 4, 3},
        CharCase{"ThreeBytesCutAfterTwo", kSun + kSun, 2, 5, 3},
        CharCase{"ThreeBytesCutBetween", kSun + kSun, 2, 3, 3},
        CharCase{"FourBytesCutAfterThree", "x" + kSmile, 2, 4, 1},
        CharCase{"FourBytesCutAfterOne", "x" + kSmile, 2, 2, 1},
        // Bytes that begin no valid sequence are characters of their own, and cuts between
        // them stay where they are.
        CharCase{"Latin1", "caf\xE9 au lait", 12, 4, 4},
        CharCase{"LoneContinuation",
                 "a\x80\x80"
                 "b",
                 4, 2, 2},
        CharCase{"LeadWithoutContinuation",
                 "\xE6"
                 "ab",
                 3, 1, 1},
        CharCase{"SequenceCutShortAtTheEnd", "ab\xE6\x97", 4, 3, 3},
        CharCase{"OverlongTwoBytes", "\xC0\xAF", 2, 1, 1},
        CharCase{"OverlongThreeBytes", "\xE0\x80\xAF", 3, 1, 1},
        CharCase{"Surrogate", "\xED\xA0\x80", 3, 1, 1},
        CharCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80", 4, 2, 2},
        CharCase{"ByteFF", "\xFF\xFE", 2, 1, 1},
        // The first byte of an invalid pair is a character, the second may lead a valid one.
        CharCase{"InvalidThenValid", "\xE6" + kSun, 2, 2, 1}),
    CaseName());

TEST(Utf8TextSteps, ForwardByCharacters) {
    const std::string text = "a" + kE + kSun + kSmile + "z";
    EXPECT_EQ(CharsForward(text, 0, 1), 1u);
    EXPECT_EQ(CharsForward(text, 0, 2), 3u);
    EXPECT_EQ(CharsForward(text, 0, 3), 6u);
    EXPECT_EQ(CharsForward(text, 0, 4), 10u);
    EXPECT_EQ(CharsForward(text, 3, 2), 10u);
    EXPECT_EQ(CharsForward(text, 0, 9), text.size());
}

} // namespace
} // namespace treescan::testing
