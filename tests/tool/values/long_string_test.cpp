// Wrapping of long texts between margins, as the value display uses it (margins 15 and 10).
#include "support/named_case.h"
#include "tool/report/report_output.h"
#include "tool/values/long_values.h"
#include "value_test_support.h"

namespace treescan::testing {
namespace {

const std::string kMargin = Blanks(15);

std::string Line(const std::string& text) {
    return "\n" + kMargin + text;
}

struct WrapCase : NamedCase {
    std::string text;
    std::string expected;
};

class LongStringTest : public ValueOutputTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(LongStringTest, WrapsBetweenMargins) {
    const WrapCase& c = GetParam();
    ExactText text(c.text);
    EXPECT_EQ(PrintLongString(15, 10, text.get()), 0);
    EXPECT_EQ(Report(), c.expected);
}

const std::string k55(55, 'a');
const std::string k60(60, 'x');

INSTANTIATE_TEST_SUITE_P(
    Texts, LongStringTest,
    ::testing::Values(
        // Up to 55 characters continue the current line, unchanged.
        WrapCase{"Fits", k55, k55}, WrapCase{"OneCharacter", "x", "x"},
        // One more starts a new, indented line; a word longer than the line is cut.
        WrapCase{"OneTooMany", k55 + "b", Line(k55) + Line("b")},
        WrapCase{"SeventyWithoutBlank", std::string(70, 'z'),
                 Line(std::string(55, 'z')) + Line(std::string(15, 'z'))},
        // The line ends before the last blank among the 55 characters taken.
        WrapCase{"BlankAtEleven", std::string(10, 'a') + " " + std::string(45, 'b'),
                 Line(std::string(10, 'a')) + Line(std::string(45, 'b'))},
        WrapCase{"LastOfSeveralBlanks", "one two three " + std::string(50, 'c'),
                 Line("one two three") + Line(std::string(50, 'c'))},
        // A blank just after the 55 characters taken does not count.
        WrapCase{"BlankJustAfterLine", k55 + " " + std::string(10, 'b'),
                 Line(k55) + Line(" " + std::string(10, 'b'))},
        WrapCase{"BlankInsideAndJustAfter",
                 std::string(20, 'a') + " " + std::string(34, 'b') + " " + std::string(10, 'c'),
                 Line(std::string(20, 'a')) +
                     Line(std::string(34, 'b') + " " + std::string(10, 'c'))},
        // A leading blank gives an empty indented line before the cut word.
        WrapCase{"LeadingBlank", " " + k60, Line("") + Line(std::string(55, 'x')) + Line("xxxxx")},
        // The last piece is written whole, blanks and all, once it fits.
        WrapCase{"ShortTailWithBlanks", k55 + "b c d", Line(k55) + Line("b c d")}),
    CaseName());

// UTF-8 text wraps between characters and counts a character as one column; bytes that begin
// no valid sequence count one each, as they always did.
const std::string kE = "\xC3\xA9";             // é, two bytes
const std::string kSun = "\xE6\x97\xA5";       // 日, three bytes
const std::string kSmile = "\xF0\x9F\x98\x80"; // U+1F600, four bytes
const std::string k54(54, 'a');

std::string Times(const std::string& piece, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Utf8, LongStringTest,
    ::testing::Values(
        // 55 characters fit the current line, however many bytes they take.
        WrapCase{"TwoByteExactFit", k54 + kE, k54 + kE},
        WrapCase{"ThreeByteExactFit", Times(kSun, 55), Times(kSun, 55)},
        WrapCase{"FourByteExactFit", k54 + kSmile, k54 + kSmile},
        // 96 bytes of Japanese are 32 characters: one line.
        WrapCase{"NinetySixBytesOfJapanese", Times(kSun, 32), Times(kSun, 32)},
        // The 55th character straddles byte 55: it ends the first line whole.
        WrapCase{"TwoByteStraddlesTheColumn", k54 + kE + "b", Line(k54 + kE) + Line("b")},
        WrapCase{"ThreeByteStraddlesTheColumn", k54 + kSun + kSun, Line(k54 + kSun) + Line(kSun)},
        WrapCase{"FourByteStraddlesTheColumn", k54 + kSmile + kSmile,
                 Line(k54 + kSmile) + Line(kSmile)},
        WrapCase{"JapaneseOverTwoLines", Times(kSun, 60),
                 Line(Times(kSun, 55)) + Line(Times(kSun, 5))},
        // Blanks between multi-byte words: the line ends before the last blank taken.
        WrapCase{"BlankBetweenJapaneseWords", Times(kSun, 30) + " " + Times(kSun, 30),
                 Line(Times(kSun, 30)) + Line(Times(kSun, 30))},
        // Latin-1 bytes are one column each: wrapped where they were.
        WrapCase{"Latin1Bytes", std::string(55, '\xE9') + "b",
                 Line(std::string(55, '\xE9')) + Line("b")},
        // A sequence cut short is bytes: its lead ends the line, its continuation starts the
        // next.
        WrapCase{"SequenceCutShort", k54 + "\xE6\x97", Line(k54 + "\xE6") + Line("\x97")},
        WrapCase{"LoneContinuationBytes", k54 + "\x80\x80", Line(k54 + "\x80") + Line("\x80")}),
    CaseName());

class LongStringLimitsTest : public ValueOutputTest {};

TEST_F(LongStringLimitsTest, EmptyTextShowsPlaceholder) {
    ExactText empty("");
    EXPECT_EQ(PrintLongString(15, 10, empty.get()), -8);
    EXPECT_EQ(Report(), "[Empty string]");
}

TEST_F(LongStringLimitsTest, MarginsWithoutRoomWriteNothing) {
    ExactText text("abc");
    EXPECT_EQ(PrintLongString(40, 40, text.get()), -9);
    EXPECT_EQ(PrintLongString(79, 1, text.get()), -9);
    EXPECT_EQ(Report(), "");
}

TEST_F(LongStringLimitsTest, OneColumnBetweenMarginsWrapsEveryCharacter) {
    ExactText text("abc");
    EXPECT_EQ(PrintLongString(78, 1, text.get()), 0);
    const std::string margin = Blanks(78);
    EXPECT_EQ(Report(), "\n" + margin + "a\n" + margin + "b\n" + margin + "c");
}

// A negative margin counts as none and widens the line past the line buffer of a wrapped line.
TEST_F(LongStringLimitsTest, ALineWiderThanTheLineBufferWrapsWhole) {
    ExactText text(std::string(1100, 'w'));
    EXPECT_EQ(PrintLongString(-1000, 10, text.get()), 0);
    EXPECT_EQ(Report(), "\n" + std::string(1070, 'w') + "\n" + std::string(30, 'w'));
}

struct LeadCase : NamedCase {
    std::string lead;
    int16_t leftMargin;
    int16_t rightMargin;
    std::string text;
};

class LongStringAfterLeadTest : public ValueOutputTest,
                                public ::testing::WithParamInterface<LeadCase> {};

// The lead and the text in one write give the report bytes and the code of the two calls.
TEST_P(LongStringAfterLeadTest, SameAsTheLeadThenTheText) {
    const LeadCase& c = GetParam();
    ExactText text(c.text);
    int16_t together = PrintLongStringAfter(c.lead, c.leftMargin, c.rightMargin, text.get());
    std::string written = RawReport();
    PrintText(c.lead);
    int16_t apart = PrintLongString(c.leftMargin, c.rightMargin, text.get());
    EXPECT_EQ(together, apart);
    EXPECT_EQ(written + written, RawReport());
}

INSTANTIATE_TEST_SUITE_P(
    Leads, LongStringAfterLeadTest,
    ::testing::Values(LeadCase{"Fits", "\n     Value   0: ", 15, 10, k55},
                      LeadCase{"OneTooMany", "\n     Value   0: ", 15, 10, k55 + "b"},
                      LeadCase{"Empty", "\n     Value   1:", 15, 10, ""},
                      LeadCase{"NoRoom", "\nlead", 40, 40, "abc"},
                      LeadCase{"NoRoomAndEmpty", "\nlead", 40, 40, ""},
                      // Line ends other than the one that leads the line.
                      LeadCase{"LineEndInTheText", "\n     Value   0: ", 15, 10, "ab\ncd"},
                      LeadCase{"LeadWithoutLineEnd", "Value: ", 15, 10, "abc"},
                      LeadCase{"LineEndLastInTheLead", "lead\n", 15, 10, "abc"},
                      // A lead as long as varprint ever gives, and a text of a negative margin's
                      // wide line.
                      LeadCase{"LongestLead", std::string(1023, 'l'), 15, 10, k55},
                      LeadCase{"WideLine", "\n", -1000, 10, std::string(1050, 'w')}),
    CaseName());

} // namespace
} // namespace treescan::testing
