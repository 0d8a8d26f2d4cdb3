// Octet string values: plain dumps, login time maps, printer configurations and bindery
// properties, chosen by the attribute's name.
#include "display_test_support.h"
#include "support/named_case.h"

#include <gmock/gmock.h>

#include <cstring>

namespace treescan::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Sends octet strings through Display under different attribute names and checks which layout the
// name selects. An ordinary name gives a hex dump, while the time map, printer configuration and
// bindery names give layouts of their own. For these the tests vary the length of the value, since
// a time map of the wrong length is refused but a printer configuration may be short, empty or too
// long. BinderyPropertyTest runs a table of values for the one layout that combines a name with a
// dump.
const std::string kDumpMargin = Blanks(10);

class OctetStringDisplayTest : public DisplayAttributeTest {};

TEST_F(OctetStringDisplayTest, SingleValuedDumpFollowsTheHeaderLine) {
    Display(SYN_OCTET_STRING, OctetValue("AB"), "Some Octets", kSingle);
    EXPECT_EQ(Report(), "\n" + kDumpMargin + "41 42   AB\n" + kDumpMargin);
}

// The last argument is the value number, set right-aligned in three columns of the label. The
// single-valued test above has no label at all.
TEST_F(OctetStringDisplayTest, MultiValuedDumpHasValueLabel) {
    Display(SYN_OCTET_STRING, OctetValue("AB"), "Some Octets", kMulti, 2);
    EXPECT_EQ(Report(), "\n     Value   2: \n" + kDumpMargin + "41 42   AB\n" + kDumpMargin);
}

TEST_F(OctetStringDisplayTest, EmptyValueShowsPlaceholder) {
    Display(SYN_OCTET_STRING, OctetValue(""), "Some Octets", kSingle);
    EXPECT_EQ(Report(), "[Empty string]");
}

// With all 42 bytes at 0xFF one short message replaces the grid.
TEST_F(OctetStringDisplayTest, TimeMapByNameInAnyCase) {
    Display(SYN_OCTET_STRING, OctetValue(std::string(42, '\xFF')), "login allowed TIME MAP",
            kSingle);
    EXPECT_EQ(Report(), "          [No time restrictions]");
}

TEST_F(OctetStringDisplayTest, TimeMapGridStartsOnANewLine) {
    std::string map(42, '\0');
    // One set bit among zeros, so the map is not the all 0xFF case and the grid is drawn.
    map[0] = 1;
    Display(SYN_OCTET_STRING, OctetValue(map), "Login Allowed Time Map", kMulti, 0);
    std::string report = Report();
    // 17 characters of label with its line break, 1 more line break, 15 blanks of margin and the
    // first 6 characters of the grid's heading.
    EXPECT_EQ(report.substr(0, 17 + 1 + 15 + 6), "\n     Value   0: \n" + Blanks(15) + "     1");
    EXPECT_TRUE(report.ends_with("\n" + Blanks(15) + "Sat  " + Blanks(32) + "+" + Blanks(15)));
}

TEST_F(OctetStringDisplayTest, TimeMapByTheDefinitionsMarkWhateverTheName) {
    std::string map(42, '\0');
    map[0] = 1;
    Display(SYN_OCTET_STRING, OctetValue(map), "logonHours", kSingle | DS_TIME_MAP_ATTR);
    EXPECT_TRUE(Report().ends_with("\n" + Blanks(15) + "Sat  " + Blanks(32) + "+" + Blanks(15)));
    // Without the mark, another name's value is dumped.
    Display(SYN_OCTET_STRING, OctetValue(std::string(42, '\xFF')), "logonHours", kSingle);
    EXPECT_THAT(Report(), HasSubstr("FF FF FF FF"));
}

TEST_F(OctetStringDisplayTest, TimeMapOfWrongLengthWritesOnlyToConsole) {
    Display(SYN_OCTET_STRING, OctetValue(std::string(43, '\xFF')), "Login Allowed Time Map",
            kSingle);
    EXPECT_EQ(Report(), "");
    EXPECT_EQ(Console(), "\n[An invalid octet string was passed to PrintTimeMap]");
    // The value left out of the report is on record.
    ASSERT_NE(firstOmission, nullptr);
    EXPECT_STREQ(firstOmission->place, "CN=Test.O=Acme");
    EXPECT_STREQ(firstOmission->reason,
                 "value of Login Allowed Time Map not shown: Invalid Time Map. (-7)");
    EXPECT_EQ(firstOmission->count, 1u);
    EXPECT_EQ(firstOmission->next, nullptr);
}

TEST_F(OctetStringDisplayTest, ShownValuesAreNotRecorded) {
    Display(SYN_OCTET_STRING, OctetValue(std::string(42, '\xFF')), "Login Allowed Time Map",
            kSingle);
    Display(SYN_OCTET_STRING, OctetValue(""), "Login Allowed Time Map", kSingle);
    Display(SYN_OCTET_STRING, OctetValue("ab"), "Data", kSingle);
    EXPECT_EQ(firstOmission, nullptr);
}

NetPS_PConfig SerialConfig() {
    NetPS_PConfig config;
    // Clears the whole object, padding included, because ConfigBytes copies every byte of it.
    std::memset(&config, 0, sizeof config);
    config.printerType = PS_SERIAL;
    config.type.serial.portNumber = 1;
    config.type.serial.baudRate = 6;
    return config;
}

// The value is the record's image in memory. The explicit size is needed because the image
// contains zero bytes, at which a plain C string would end.
std::string ConfigBytes(const NetPS_PConfig& config) {
    return std::string(reinterpret_cast<const char*>(&config), sizeof config);
}

const std::string kSerialZeroCommon = "\n    printer type: Serial Printer" + kZeroPrinterCommon;

// Codes count from 0: port 1 shows as COM port 2, and baud rate 6 is the seventh entry, 19200.
TEST_F(OctetStringDisplayTest, PrinterConfigurationFromWholeRecord) {
    Display(SYN_OCTET_STRING, OctetValue(ConfigBytes(SerialConfig())), "Printer Configuration",
            kSingle);
    EXPECT_EQ(Report(), kSerialZeroCommon + "\n        COM port: 2"
                                            "\n            type: Manual load"
                                            "\n             IRQ: Polled"
                                            "\n    use XON/XOFF: FALSE"
                                            "\n       baud rate: 19200"
                                            "\n       data bits: 0"
                                            "\n       stop bits: 1"
                                            "\n          parity: None");
}

// The two bytes are the type 2, low byte first. Port 0 then shows as COM port 1 and baud rate 0 as
// 300.
TEST_F(OctetStringDisplayTest, ShortPrinterConfigurationFillsWithZeros) {
    // Only the printer type (serial) is present; everything after it reads as 0.
    Display(SYN_OCTET_STRING, OctetValue(std::string("\x02\x00", 2)), "printer configuration",
            kMulti, 0);
    EXPECT_EQ(Report(), "\n     Value   0: " + kSerialZeroCommon +
                            "\n        COM port: 1"
                            "\n            type: Manual load"
                            "\n             IRQ: Polled"
                            "\n    use XON/XOFF: FALSE"
                            "\n       baud rate: 300"
                            "\n       data bits: 0"
                            "\n       stop bits: 1"
                            "\n          parity: None");
}

// An empty value does not give the "[Empty string]" of a plain dump here. The 36 characters end
// with the line break after the type, so more fields must follow.
TEST_F(OctetStringDisplayTest, EmptyPrinterConfigurationIsAZeroRecord) {
    Display(SYN_OCTET_STRING, OctetValue(""), "Printer Configuration", kSingle);
    EXPECT_EQ(Report().substr(0, 36), "\n    printer type: Other or Unknown\n");
}

// The added text starts right behind the last byte of the record, so it would be the first thing
// read by a display that went too far.
TEST_F(OctetStringDisplayTest, LongerPrinterConfigurationUsesFirst1072Bytes) {
    Display(SYN_OCTET_STRING, OctetValue(ConfigBytes(SerialConfig()) + "extra bytes"),
            "Printer Configuration", kSingle);
    EXPECT_TRUE(Report().starts_with(kSerialZeroCommon + "\n        COM port: 2"));
    EXPECT_THAT(Report(), Not(HasSubstr("extra")));
}

struct BinderyCase : NamedCase {
    std::string bytes;
    std::string propertyName;
};

class BinderyPropertyTest : public DisplayAttributeTest,
                            public ::testing::WithParamInterface<BinderyCase> {};

// The name is followed by the dump of the whole value.
TEST_P(BinderyPropertyTest, NameFromByteFiveThenDump) {
    const BinderyCase& c = GetParam();
    Display(SYN_OCTET_STRING, OctetValue(c.bytes), "Bindery Property", kSingle);
    std::string report = Report();
    std::string heading = "\n Property Name: " + c.propertyName;
    EXPECT_EQ(report.substr(0, heading.size()), heading);
    // Safe even for a short report: substr accepts a start equal to the size, and a wrong heading
    // has already been reported above.
    std::string rest = report.substr(heading.size());
    EXPECT_TRUE(rest.starts_with("\n" + kDumpMargin)) << rest.substr(0, 40);
    EXPECT_TRUE(rest.ends_with("\n" + kDumpMargin));
    // 16 bytes a dump line.
    size_t lines = 0;
    for (char ch : rest)
        lines += ch == '\n';
    // The division rounds up to whole dump lines, and the 1 is for the line break that opens the
    // dump. 12 bytes give 1 + 1 = 2, and 300 bytes give 19 + 1 = 20.
    EXPECT_EQ(lines, (c.bytes.size() + 15) / 16 + 1);
}

// The name starts at byte 5, counted from 0, and ends at a zero byte, at the end of the value or
// after 256 characters, whichever comes first. Values of five bytes or fewer give an empty name.
// The explicit lengths keep the zero bytes inside the literals.
INSTANTIATE_TEST_SUITE_P(
    Values, BinderyPropertyTest,
    ::testing::Values(BinderyCase{"Terminated", std::string("\1\2\3\4\5NAME\0xy", 12), "NAME"},
                      BinderyCase{"WithoutZeroByte", std::string("\0\0\0\0\0ABC", 8), "ABC"},
                      BinderyCase{"FiveBytes", std::string("\1\2\3\4\5", 5), ""},
                      BinderyCase{"ThreeBytes", std::string("\1\2\3", 3), ""},
                      BinderyCase{"ZeroAtByteFive", std::string("\1\2\3\4\5\0Z", 7), ""},
                      BinderyCase{"NameCutAt256", std::string(5, '\0') + std::string(295, 'N'),
                                  std::string(256, 'N')}),
    CaseName());

// The empty name is followed directly by the placeholder, without the line break that opens a real
// dump.
TEST_F(OctetStringDisplayTest, EmptyBinderyPropertyShowsEmptyNameAndPlaceholder) {
    Display(SYN_OCTET_STRING, OctetValue(""), "Bindery Property", kMulti, 1);
    EXPECT_EQ(Report(), "\n     Value   1: \n Property Name: [Empty string]");
}

} // namespace
} // namespace treescan::testing
