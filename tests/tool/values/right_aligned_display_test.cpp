// Values written on the attribute's header line, right-aligned so the first ends in column 79.
#include "display_test_support.h"
#include "support/named_case.h"

#include <functional>

namespace treescan::testing {
namespace {

// 23 characters: the header line ends in column 48, so a single value's field is 31 wide and
// a multi-valued one's 26, followed by " [nn]".
constexpr std::string_view kName = "Account Balance Minimum";

struct AlignedCase : NamedCase {
    uint32_t syntax;
    // The value is built only when the test calls this, so the table holds recipes rather than
    // live values and each run gets a fresh one.
    std::function<HeldValue()> value;
    uint32_t flags;
    // Only the padding, the value and its number. The name is absent because Display uses it here
    // to work out the width and doesn't write it.
    std::string expected;
};

// The fixture supplies Display and Report, and WithParamInterface adds the table row without
// bringing in a second ::testing::Test base.
class RightAlignedTest : public DisplayAttributeTest,
                         public ::testing::WithParamInterface<AlignedCase> {};

TEST_P(RightAlignedTest, EndsInColumn79) {
    const AlignedCase& c = GetParam();
    EXPECT_EQ(Display(c.syntax, c.value(), kName, c.flags), 0);
    EXPECT_EQ(Report(), c.expected);
    // Checks the table as well as the code: 25 columns before the name, 23 of name and 31 of
    // report make 79, so a row with a wrong blank count fails here even if the display agrees with
    // it.
    EXPECT_EQ(25 + kName.size() + Report().size(), 79u);
}

HeldValue Byte(uint8_t v) {
    return RecordValue<Boolean_T>(v);
}
HeldValue Number(uint32_t v) {
    return RecordValue<uint32_t>(v);
}

// The record points to the number's text, so both are kept through the returned HeldValue. The
// pointer comes from Hold because the local record ends with this function.
HeldValue Fax(std::string_view number) {
    HeldValue value;
    Fax_Number_T record{value.Text(number), {0, nullptr}};
    value.ptr = value.Hold(record);
    return value;
}

// The second field is deliberately not zero: the expected texts hold the time alone, so a display
// that also wrote the 7 would fail.
HeldValue Stamp(uint32_t seconds) {
    return RecordValue(DS_TimeStamp_T{seconds, 7});
}

// The moment is 07:03:55 UTC, so the text below matches only where local time is five hours
// behind. It has 24 characters, which leaves 31 - 24 = 7 blanks, or 26 - 24 = 2 before a value
// number.
constexpr uint32_t kTime = 315644635; // Wed Jan 02 02:03:55 1980, EST
const std::string kTimeText = "Wed Jan 02 02:03:55 1980";

// The same 32 bits read differently by syntax: 0xFFFFFFFF is 4294967295 as an integer but -1 as a
// counter. Intervals split into days and a clock time: 90061 = 86400 + 3600 + 60 + 1 gives "001
// 01:01:01", and 691200 is exactly 8 days.
INSTANTIATE_TEST_SUITE_P(
    Syntaxes, RightAlignedTest,
    ::testing::Values(
        AlignedCase{"BooleanTrue", SYN_BOOLEAN, [] { return Byte(1); }, kSingle,
                    Blanks(27) + "TRUE"},
        AlignedCase{"BooleanTwoIsTrue", SYN_BOOLEAN, [] { return Byte(2); }, kSingle,
                    Blanks(27) + "TRUE"},
        AlignedCase{"BooleanFalseMulti", SYN_BOOLEAN, [] { return Byte(0); }, kMulti,
                    Blanks(21) + "FALSE [00]"},
        AlignedCase{"Integer", SYN_INTEGER, [] { return Number(5); }, kSingle, Blanks(30) + "5"},
        AlignedCase{"IntegerMulti", SYN_INTEGER, [] { return Number(5); }, kMulti,
                    Blanks(25) + "5 [00]"},
        AlignedCase{"IntegerMinusOneUnsigned", SYN_INTEGER, [] { return Number(0xFFFFFFFF); },
                    kSingle, Blanks(21) + "4294967295"},
        AlignedCase{"TelephoneMulti", SYN_TEL_NUMBER, [] { return TextValue("555 1234"); }, kMulti,
                    Blanks(18) + "555 1234 [00]"},
        AlignedCase{"Telephone", SYN_TEL_NUMBER, [] { return TextValue("555 1234"); }, kSingle,
                    Blanks(23) + "555 1234"},
        AlignedCase{"Fax", SYN_FAX_NUMBER, [] { return Fax("555 9999"); }, kSingle,
                    Blanks(23) + "555 9999"},
        AlignedCase{"FaxMulti", SYN_FAX_NUMBER, [] { return Fax("555 9999"); }, kMulti,
                    Blanks(18) + "555 9999 [00]"},
        AlignedCase{"Timestamp", SYN_TIMESTAMP, [] { return Stamp(kTime); }, kSingle,
                    Blanks(7) + kTimeText},
        AlignedCase{"TimestampMulti", SYN_TIMESTAMP, [] { return Stamp(kTime); }, kMulti,
                    Blanks(2) + kTimeText + " [00]"},
        AlignedCase{"CounterMaxIsMinusOne", SYN_COUNTER, [] { return Number(4294967295u); },
                    kSingle, Blanks(29) + "-1"},
        AlignedCase{"CounterMulti", SYN_COUNTER, [] { return Number(7); }, kMulti,
                    Blanks(25) + "7 [00]"},
        AlignedCase{"Time", SYN_TIME, [] { return Number(kTime); }, kSingle, Blanks(7) + kTimeText},
        AlignedCase{"TimeMulti", SYN_TIME, [] { return Number(kTime); }, kMulti,
                    Blanks(2) + kTimeText + " [00]"},
        AlignedCase{"Interval", SYN_INTERVAL, [] { return Number(90061); }, kSingle,
                    Blanks(19) + "001 01:01:01"},
        AlignedCase{"IntervalMulti", SYN_INTERVAL, [] { return Number(691200); }, kMulti,
                    Blanks(14) + "008 00:00:00 [00]"}),
    CaseName());

// The second value gets the same 26-wide field as the first (18 blanks and 8 characters), although
// the line is already full. The width comes from the name alone, not from where the previous value
// ended.
TEST_F(DisplayAttributeTest, FurtherValuesFollowOnTheSameLine) {
    EXPECT_EQ(Display(SYN_TEL_NUMBER, TextValue("555 1234"), kName, kMulti, 0), 0);
    EXPECT_EQ(Display(SYN_TEL_NUMBER, TextValue("555 9999"), kName, kMulti, 1), 0);
    EXPECT_EQ(Report(), Blanks(18) + "555 1234 [00]" + Blanks(18) + "555 9999 [01]");
}

// The number is zero-padded to two digits but never cut. With 123 the suffix takes six characters
// instead of five, and the field before it stays 26 wide, so the text runs one column further.
TEST_F(DisplayAttributeTest, ValueNumbersHaveAtLeastTwoDigits) {
    Display(SYN_INTEGER, Number(1), kName, kMulti, 9);
    Display(SYN_INTEGER, Number(1), kName, kMulti, 123);
    EXPECT_EQ(Report(), Blanks(25) + "1 [09]" + Blanks(25) + "1 [123]");
}

// UTF-8 names and values count their characters: the value still ends in column 79.
TEST_F(DisplayAttributeTest, Utf8ValuesAndNamesCountTheirCharacters) {
    const std::string extension = "\xE5\x86\x85\xE7\xB7\x9A 1234"; // 内線 1234: 7 characters
    EXPECT_EQ(Display(SYN_TEL_NUMBER, TextValue(extension), kName, kSingle), 0);
    EXPECT_EQ(Report(), Blanks(24) + extension);
    const std::string name = "T\xC3\xA9l\xC3\xA9phone"; // Téléphone: 9 characters
    EXPECT_EQ(Display(SYN_TEL_NUMBER, TextValue("555 1234"), name, kMulti), 0);
    EXPECT_EQ(Report(), Blanks(24) + extension + Blanks(32) + "555 1234 [00]");
}

// A name of up to 32 characters keeps the value on its line, padded so that it ends in column 79
// (or follows the name directly when the value is too long for that); after a longer name (an
// LDAP directory's) the value goes on a line of its own, begun at the name's column and laid out
// as after an empty name, so it still ends in column 79.
struct LongNameCase : NamedCase {
    size_t nameLength;
    uint32_t flags;
    std::string expected;
};

class LongNameTest : public DisplayAttributeTest,
                     public ::testing::WithParamInterface<LongNameCase> {};

TEST_P(LongNameTest, ValueEndsInColumn79OrFollowsOnItsOwnLine) {
    const LongNameCase& c = GetParam();
    std::string name(c.nameLength, 'N');
    EXPECT_EQ(Display(SYN_INTEGER, Number(5), name, c.flags), 0);
    EXPECT_EQ(Report(), c.expected);
}

const std::string kOwnLine = "\n" + Blanks(25);

INSTANTIATE_TEST_SUITE_P(
    Widths, LongNameTest,
    ::testing::Values(
        LongNameCase{"MultiValueName32", 32, kMulti, Blanks(16) + "5 [00]"},
        LongNameCase{"SingleValueName32", 32, kSingle, Blanks(21) + "5"},
        LongNameCase{"MultiValueName33", 33, kMulti, kOwnLine + Blanks(48) + "5 [00]"},
        LongNameCase{"MultiValueName48", 48, kMulti, kOwnLine + Blanks(48) + "5 [00]"},
        LongNameCase{"MultiValueName60", 60, kMulti, kOwnLine + Blanks(48) + "5 [00]"},
        LongNameCase{"SingleValueName33", 33, kSingle, kOwnLine + Blanks(53) + "5"},
        LongNameCase{"SingleValueName53", 53, kSingle, kOwnLine + Blanks(53) + "5"},
        LongNameCase{"SingleValueName200", 200, kSingle, kOwnLine + Blanks(53) + "5"}),
    CaseName());

} // namespace
} // namespace treescan::testing
