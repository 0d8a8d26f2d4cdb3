// Hexadecimal and character dumps of octet strings (margin 10, as the value display uses).
#include "support/named_case.h"
#include "tool/values/long_values.h"
#include "value_test_support.h"

namespace treescan::testing {
namespace {

// Checks the text that PrintLongOctet adds to the report, byte for byte, blanks included. The
// table covers strings around the 8 and 16 byte boundaries and the limits of the printable range,
// while the tests after it cover line width, the empty string and an oversized margin. A dump
// opens with a line break and ends with a margin on a line of its own, which is why the expected
// texts close with kMargin.
const std::string kMargin = Blanks(10);

struct DumpCase : NamedCase {
    std::string bytes;
    std::string expected;
};

// Takes the parameter through WithParamInterface because ValueOutputTest already brings the test
// base class; TestWithParam would bring a second one.
class OctetDumpTest : public ValueOutputTest, public ::testing::WithParamInterface<DumpCase> {};

TEST_P(OctetDumpTest, DumpsSixteenBytesALine) {
    const DumpCase& c = GetParam();
    ExactBytes bytes(c.bytes);
    EXPECT_EQ(PrintLongOctet(10, bytes.size(), bytes.data()), 0);
    EXPECT_EQ(Report(), c.expected);
}

// In the 17 byte row the last byte moves to a second line. With exactly 16 bytes no empty second
// line appears, only the closing margin.
INSTANTIATE_TEST_SUITE_P(
    Strings, OctetDumpTest,
    ::testing::Values(
        DumpCase{"OneByte", "A", "\n" + kMargin + "41   A\n" + kMargin},
        // After the 8th byte two more blanks, and the text column gets a blank of its own.
        DumpCase{"EightBytes", "ABCDEFGH",
                 "\n" + kMargin + "41 42 43 44 45 46 47 48     ABCDEFGH \n" + kMargin},
        DumpCase{"SixteenBytes", "ABCDEFGHIJKLMNOP",
                 "\n" + kMargin +
                     "41 42 43 44 45 46 47 48   49 4A 4B 4C 4D 4E 4F 50   ABCDEFGH IJKLMNOP\n" +
                     kMargin},
        DumpCase{"SeventeenBytes", "ABCDEFGHIJKLMNOPQ",
                 "\n" + kMargin +
                     "41 42 43 44 45 46 47 48   49 4A 4B 4C 4D 4E 4F 50   ABCDEFGH IJKLMNOP\n" +
                     kMargin + "51   Q\n" + kMargin},
        // Only 0x20 to 0x7E show as themselves.
        DumpCase{"Unprintable", std::string("\x41\x00\x7F\x20", 4),
                 "\n" + kMargin + "41 00 7F 20   A.. \n" + kMargin},
        DumpCase{"PrintableLimits", std::string("\x1F\x20\x7E\x80\xFF", 5),
                 "\n" + kMargin + "1F 20 7E 80 FF   . ~..\n" + kMargin}),
    CaseName());

class OctetDumpLimitsTest : public ValueOutputTest {};

// 10 for the margin, 23 for eight bytes in hex, 3 blanks, 23 for the other eight, 3 blanks, and 17
// for the text with its middle blank make 79.
TEST_F(OctetDumpLimitsTest, FullLineIsSeventyNineColumns) {
    ExactBytes bytes(std::string(16, 'x'));
    PrintLongOctet(10, bytes.size(), bytes.data());
    std::string report = Report();
    // The search starts at 1 to pass over the line break that opens the dump; that same character
    // is taken off again below.
    size_t lineEnd = report.find('\n', 1);
    ASSERT_NE(lineEnd, std::string::npos);
    EXPECT_EQ(lineEnd - 1, 79u);
}

// The placeholder comes without line break or margin, and the return code is -8 instead of 0.
TEST_F(OctetDumpLimitsTest, EmptyStringShowsPlaceholder) {
    ExactBytes none("");
    EXPECT_EQ(PrintLongOctet(10, none.size(), none.data()), -8);
    EXPECT_EQ(Report(), "[Empty string]");
}

// The limit holds for the closing margin as well as for the one before the bytes.
TEST_F(OctetDumpLimitsTest, MarginOfEightyOrMoreIsSeventyNineBlanks) {
    ExactBytes bytes{0x41};
    PrintLongOctet(200, bytes.size(), bytes.data());
    EXPECT_EQ(Report(), "\n" + Blanks(79) + "41   A\n" + Blanks(79));
}

} // namespace
} // namespace treescan::testing
