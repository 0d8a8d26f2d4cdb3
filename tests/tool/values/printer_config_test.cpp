// Printer configuration records, field by field with every code in words.
#include "support/named_case.h"
#include "tool/values/printer_config.h"
#include "value_test_support.h"

#include <gmock/gmock.h>

#include <cstring>
#include <functional>

namespace treescan::testing {
namespace {

using ::testing::HasSubstr;

// Prints NetPS_PConfig records and compares the report with the expected lines, so that numeric
// codes are checked against their words. Each record starts from ZeroedConfig, which clears it and
// sets the printer type; a test then fills in just the fields it is about. PrinterConfigTest
// compares complete reports for a table of records. PrinterConfigCommonTest covers the fields that
// do not depend on the type and loops over the code tables, using Printed to pick out the text of
// one record.
NetPS_PConfig ZeroedConfig(uint16_t printerType) {
    NetPS_PConfig config;
    std::memset(&config, 0, sizeof config);
    config.printerType = printerType;
    return config;
}

struct ConfigCase : NamedCase {
    uint16_t printerType;
    // Changes a record that is already zeroed, so a field it leaves alone prints as code 0.
    std::function<void(NetPS_PConfig&)> fill;
    std::string expected; // everything after the printer type's text
    // Comes first in the report although it stands last in the row.
    const char* typeText;
};

// The report fixture supplies the test base class, so only the parameter interface is added to it.
class PrinterConfigTest : public ValueOutputTest,
                          public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(PrinterConfigTest, PrintsRecord) {
    const ConfigCase& c = GetParam();
    NetPS_PConfig config = ZeroedConfig(c.printerType);
    c.fill(config);
    // The return code is 0 for the unlisted printer types too.
    EXPECT_EQ(PrintPrinterConfig(config), 0);
    EXPECT_EQ(Report(), std::string("\n    printer type: ") + c.typeText + c.expected);
}

// For rows that need the zeroed record as it is. An empty std::function would throw when called.
void Nothing(NetPS_PConfig&) {}

// Types 65535, 0 and 3 print the common fields and nothing more. 65534 is shown as the signed
// 16-bit number -2, whereas 65535, which would be -1, has a text of its own. The rows with fields
// set check in turn mixed codes, other listed codes and codes that have no text.
INSTANTIATE_TEST_SUITE_P(
    Types, PrinterConfigTest,
    ::testing::Values(
        ConfigCase{"DefinedElsewhere", 65535, Nothing, kZeroPrinterCommon, "Defined elsewhere"},
        ConfigCase{"Other", 0, Nothing, kZeroPrinterCommon, "Other or Unknown"},
        ConfigCase{"ExtendedNetwork", 3, Nothing, kZeroPrinterCommon, "Extended Network Printer"},
        // An unlisted printer type ends the display at once, shown as a signed number.
        ConfigCase{"UnknownSeven", 7, Nothing, "", "Unknown type 7"},
        ConfigCase{"UnknownNegative", 65534, Nothing, "", "Unknown type -2"},
        ConfigCase{"ParallelAutoloadIrq", 1,
                   [](NetPS_PConfig& c) {
                       // Ports count from 0 in the record and from 1 in the report, so 0 prints as
                       // LPT port 1.
                       c.type.parallel.portNumber = 0;
                       c.type.parallel.startFlag = 1;
                       // Decides whether the interrupt number below is printed or the word
                       // "Polled".
                       c.type.parallel.useInterrupts = 1;
                       c.type.parallel.irqNumber = 7;
                   },
                   kZeroPrinterCommon + "\n        LPT port: 1"
                                        "\n            type: Autoload"
                                        "\n             IRQ: 7",
                   "Parallel Printer"},
        ConfigCase{"ParallelManualPolled", 1,
                   [](NetPS_PConfig& c) {
                       c.type.parallel.portNumber = 2;
                       // Set on purpose while useInterrupts stays 0: the report must say "Polled"
                       // and not 7.
                       c.type.parallel.irqNumber = 7;
                   },
                   kZeroPrinterCommon + "\n        LPT port: 3"
                                        "\n            type: Manual load"
                                        "\n             IRQ: Polled",
                   "Parallel Printer"},
        ConfigCase{"Serial", 2,
                   [](NetPS_PConfig& c) {
                       c.type.serial.portNumber = 0;
                       c.type.serial.startFlag = 1;
                       c.type.serial.useInterrupts = 1;
                       c.type.serial.irqNumber = 4;
                       c.type.serial.useXonXoff = 1;
                       // An index from 0 into the serial rates: 300, 600, 1200, 2400, 4800, 9600.
                       c.type.serial.baudRate = 5;
                       // Printed as the number itself for serial printers, unlike the AIO field,
                       // which holds a code.
                       c.type.serial.dataBits = 8;
                       // A code and not a number of bits: 0 prints as 1, 1 as 1.5 and 2 as 2.
                       c.type.serial.stopBits = 1;
                       // Odd here, but Even in an AIO record.
                       c.type.serial.parity = 2;
                   },
                   kZeroPrinterCommon + "\n        COM port: 1"
                                        "\n            type: Autoload"
                                        "\n             IRQ: 4"
                                        "\n    use XON/XOFF: TRUE"
                                        "\n       baud rate: 9600"
                                        "\n       data bits: 8"
                                        "\n       stop bits: 1.5"
                                        "\n          parity: Odd",
                   "Serial Printer"},
        ConfigCase{"SerialOtherCodes", 2,
                   [](NetPS_PConfig& c) {
                       c.type.serial.portNumber = 1;
                       // The last listed serial rate; the next code, 8, is used in the row for
                       // unlisted codes.
                       c.type.serial.baudRate = 7;
                       c.type.serial.dataBits = 7;
                       c.type.serial.stopBits = 2;
                       c.type.serial.parity = 1;
                   },
                   kZeroPrinterCommon + "\n        COM port: 2"
                                        "\n            type: Manual load"
                                        "\n             IRQ: Polled"
                                        "\n    use XON/XOFF: FALSE"
                                        "\n       baud rate: 38400"
                                        "\n       data bits: 7"
                                        "\n       stop bits: 2"
                                        "\n          parity: Even",
                   "Serial Printer"},
        ConfigCase{"SerialUnlistedCodes", 2,
                   [](NetPS_PConfig& c) {
                       // An unlisted code inside the record prints its number and the display goes
                       // on, so the three bad codes here can be checked in one report. Only an
                       // unlisted printer type ends it early.
                       c.type.serial.baudRate = 8;
                       c.type.serial.stopBits = 3;
                       c.type.serial.parity = 3;
                   },
                   kZeroPrinterCommon + "\n        COM port: 1"
                                        "\n            type: Manual load"
                                        "\n             IRQ: Polled"
                                        "\n    use XON/XOFF: FALSE"
                                        "\n       baud rate: Unknown type 8"
                                        "\n       data bits: 0"
                                        "\n       stop bits: Unknown type 3"
                                        "\n          parity: Unknown type 3",
                   "Serial Printer"},
        ConfigCase{"Aio", 6,
                   [](NetPS_PConfig& c) {
                       c.type.aio.startFlag = 1;
                       c.type.aio.hardwareType = 102;
                       c.type.aio.boardNumber = 2;
                       // Printed as stored. The AIO port does not get the 1 that is added to LPT
                       // and COM ports.
                       c.type.aio.portNumber = 0;
                       c.type.aio.useXonXoff = 1;
                       c.type.aio.aioMgr = 9;
                       // The AIO rates have their own table: code 3 is 134.5 here and 2400 for a
                       // serial printer.
                       c.type.aio.baudRate = 3;
                       // The report shows five more than the code: 3 prints as 8 data bits, and
                       // the 0 of the next two rows prints as 5.
                       c.type.aio.dataBits = 3;
                       c.type.aio.stopBits = 0;
                       c.type.aio.parity = 1;
                   },
                   kZeroPrinterCommon + "\n            type: Autoload"
                                        "\n   hardware type: Newport Systems ANIC"
                                        "\n       board num: 2"
                                        "\n        port num: 0"
                                        "\n    use XON/XOFF: TRUE"
                                        "\n         aio mgr: 9"
                                        "\n       baud rate: 134.5"
                                        "\n       data bits: 8"
                                        "\n       stop bits: 1"
                                        "\n          parity: Odd",
                   "AIO Printer"},
        ConfigCase{"AioOtherCodes", 6,
                   [](NetPS_PConfig& c) {
                       // The highest listed hardware code; 110 is tested as unlisted further down.
                       c.type.aio.hardwareType = 109;
                       // Has to come out as 255; read as a signed byte it would be -1.
                       c.type.aio.portNumber = 255;
                       // The last of the 19 AIO rates, so 19 in the next row is the first unlisted
                       // one.
                       c.type.aio.baudRate = 18;
                       c.type.aio.parity = 4;
                   },
                   kZeroPrinterCommon + "\n            type: Manual load"
                                        "\n   hardware type: Network Products Corp. NPCC"
                                        "\n       board num: 0"
                                        "\n        port num: 255"
                                        "\n    use XON/XOFF: FALSE"
                                        "\n         aio mgr: 0"
                                        "\n       baud rate: 115200"
                                        "\n       data bits: 5"
                                        "\n       stop bits: 1"
                                        "\n          parity: Space",
                   "AIO Printer"},
        ConfigCase{"AioUnlistedCodes", 6,
                   [](NetPS_PConfig& c) {
                       // Lies in the gap between the listed codes 3 and 101.
                       c.type.aio.hardwareType = 4;
                       c.type.aio.baudRate = 19;
                       // An unlisted code for stop bits. The data bits are left at 0 and still
                       // print as 5, between two unknown codes.
                       c.type.aio.stopBits = 7;
                       c.type.aio.parity = 5;
                   },
                   kZeroPrinterCommon + "\n            type: Manual load"
                                        "\n   hardware type: Unknown type 4"
                                        "\n       board num: 0"
                                        "\n        port num: 0"
                                        "\n    use XON/XOFF: FALSE"
                                        "\n         aio mgr: 0"
                                        "\n       baud rate: Unknown type 19"
                                        "\n       data bits: 5"
                                        "\n       stop bits: Unknown type 7"
                                        "\n          parity: Unknown type 5",
                   "AIO Printer"},
        ConfigCase{"AppleTalk", 4,
                   [](NetPS_PConfig& c) {
                       std::strcpy(c.type.appleTalk.netPrinterName, "LaserWriter");
                       // The expected text has exactly 34 letters, so printing has to stop by the
                       // field's length. Looking for a NUL would carry it on into whatever
                       // follows.
                       std::memset(c.type.appleTalk.netPrinterType, 'T', 34); // no NUL
                       std::strcpy(c.type.appleTalk.netPrinterZone, "Zone 1");
                       // The flag for the error banner stays 0, so the report shows one TRUE and
                       // one FALSE and a mix-up of the two would be noticed.
                       c.type.appleTalk.hideFlag = 1;
                   },
                   kZeroPrinterCommon +
                       "\n\t printer name: LaserWriter"
                       "\n\t printer type: " +
                       std::string(34, 'T') +
                       "\n\t printer zone: Zone 1"
                       "\n\t hide printer: TRUE"
                       "\n\t error banner: FALSE",
                   "AppleShare Printer"},
        ConfigCase{"Unix", 5,
                   [](NetPS_PConfig& c) {
                       // As with the AppleTalk type, the length has to end the text, here after
                       // 256 letters.
                       std::memset(c.type.unixPrinter.hostName, 'h', 256); // no NUL
                       std::strcpy(c.type.unixPrinter.hostPrinter, "lp0");
                   },
                   kZeroPrinterCommon + "\n\t    host name: " + std::string(256, 'h') +
                       "\n\t host printer: lp0",
                   "Unix Printer"}),
    CaseName());

// Used by tests that print several records in one run, where the report keeps growing.
class PrinterConfigCommonTest : public ValueOutputTest {
  protected:
    // What printing this record adds to the report.
    std::string Printed(const NetPS_PConfig& config) {
        // Has to be taken before printing. The text from this position on belongs to the new
        // record alone, so a loop cannot pass on the output of an earlier round.
        size_t before = Report().size();
        PrintPrinterConfig(config);
        return Report().substr(before);
    }
};

TEST_F(PrinterConfigCommonTest, CommonFieldsAndUnlistedServiceMode) {
    // Type 0 adds no fields of its own, so the whole output can be compared.
    NetPS_PConfig config = ZeroedConfig(0);
    config.currentForm = 3;
    // The largest 16-bit value must print unsigned; the length below does the same for 32 bits.
    // The printer type is the field that is shown signed.
    config.bufferSize = 65535;
    // The lines after it in the expected text show that an unlisted service mode does not stop the
    // display.
    config.serviceMode = 9;
    config.pollTime = 15;
    config.bannerType = 2;
    config.length = 4294967295u;
    // memcpy copies just the nine characters, where strcpy would add a tenth byte for the NUL.
    std::memcpy(config.driverName, "DRIVER123", 9); // fills the field, no NUL
    // These bytes are not to be printed. Any R from here in the report would break the exact
    // comparison, for instance if the driver name were read past its end.
    std::memset(config.reserved_for_future, 'R', sizeof config.reserved_for_future);
    EXPECT_EQ(Printed(config), "\n    printer type: Other or Unknown"
                               "\n    current form: 3"
                               "\n     buffer size: 65535"
                               "\n    service mode: Unknown type 9"
                               "\n       poll time: 15"
                               "\n     banner type: PostScript"
                               "\n          length: 4294967295"
                               "\n     driver name: DRIVER123");
}

TEST_F(PrinterConfigCommonTest, ServiceModes) {
    // The position in the array is the service mode's code.
    const char* const modes[] = {"Change forms as needed", "Minimize within print queues",
                                 "Service only mounted forms", "Minimize across print queues"};
    for (uint16_t mode = 0; mode < 4; ++mode) {
        NetPS_PConfig config = ZeroedConfig(65535);
        config.serviceMode = mode;
        // The line break at the end makes the match cover the whole line, so a longer text that
        // merely begins with the expected one fails. This works because the poll time always
        // follows.
        EXPECT_THAT(Printed(config),
                    HasSubstr(std::string("\n    service mode: ") + modes[mode] + "\n"))
            << mode;
    }
}

// Position is code in both arrays, and the same code means different rates: 5 is 9600 for serial
// and 300 for AIO. The loops stop at the last listed code, while the first codes beyond, 8 and 19,
// are in the table of records above.
TEST_F(PrinterConfigCommonTest, EveryBaudRate) {
    const char* const serial[] = {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400"};
    const char* const aio[] = {"50",   "75",    "110",   "134.5", "150",   "300",  "600",
                               "1200", "1800",  "2000",  "2400",  "3600",  "4800", "7200",
                               "9600", "19200", "38400", "57600", "115200"};
    for (uint16_t code = 0; code < 8; ++code) {
        NetPS_PConfig config = ZeroedConfig(2);
        config.type.serial.baudRate = code;
        EXPECT_THAT(Printed(config),
                    HasSubstr(std::string("\n       baud rate: ") + serial[code] + "\n"))
            << code;
    }
    for (uint16_t code = 0; code < 19; ++code) {
        NetPS_PConfig config = ZeroedConfig(6);
        config.type.aio.baudRate = code;
        EXPECT_THAT(Printed(config),
                    HasSubstr(std::string("\n       baud rate: ") + aio[code] + "\n"))
            << code;
    }
}

TEST_F(PrinterConfigCommonTest, EveryHardwareType) {
    // The listed codes form two runs, 1 to 3 and 101 to 109. 102 and 109 are left to the table of
    // records above, and 0, 100 and 110 test the numbers just outside the runs.
    const std::pair<uint16_t, const char*> hardware[] = {
        {1, "Comx"},
        {2, "IBM Artic"},
        {3, "WNIM+"},
        {101, "AVM ISDN Controller-B1"},
        {103, "Newport Systems WNIC"},
        {104, "Hayes ESP"},
        {105, "Digiboard DIGIXI (PC/Xe, PC/Xi, MC/Xi)"},
        {106, "Digiboard DIGICX (C/X multichannel cluster cntrls)"},
        {107, "Digiboard DIGIXM (PC/Xm, PC/Xem)"},
        {108, "Digiboard DIGIEP (EPC/X)"},
        {0, "Unknown type 0"},
        {100, "Unknown type 100"},
        {110, "Unknown type 110"}};
    for (const auto& [code, text] : hardware) {
        NetPS_PConfig config = ZeroedConfig(6);
        config.type.aio.hardwareType = code;
        // The hardware type is never the last line of a record, so the closing line break can be
        // part of the match.
        EXPECT_THAT(Printed(config), HasSubstr(std::string("\n   hardware type: ") + text + "\n"))
            << code;
    }
}

// Codes 1 and 2 swap between the serial and the AIO parity tables.
TEST_F(PrinterConfigCommonTest, ParityTables) {
    const std::pair<uint16_t, const char*> aio[] = {
        {0, "None"}, {1, "Odd"}, {2, "Even"}, {3, "Mark"}, {4, "Space"}};
    for (const auto& [code, text] : aio) {
        NetPS_PConfig config = ZeroedConfig(6);
        config.type.aio.parity = code;
        // Parity is the last line of the record and has no line break after it, so the end of the
        // output is compared here.
        EXPECT_TRUE(Printed(config).ends_with(std::string("\n          parity: ") + text)) << code;
    }
    // The serial table has just three codes. 3, which is Mark for AIO, is unlisted for serial
    // printers, as the row for unlisted codes shows.
    const std::pair<uint16_t, const char*> serial[] = {{0, "None"}, {1, "Even"}, {2, "Odd"}};
    for (const auto& [code, text] : serial) {
        NetPS_PConfig config = ZeroedConfig(2);
        config.type.serial.parity = code;
        EXPECT_TRUE(Printed(config).ends_with(std::string("\n          parity: ") + text)) << code;
    }
}

} // namespace
} // namespace treescan::testing
