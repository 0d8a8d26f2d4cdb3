/*
 * Prints a printer configuration as labelled lines, turning stored codes into words. The common
 * fields come first, and the printer type then selects which type-specific settings are read and
 * printed. Codes are looked up in tables by position or in switches, and one with no text is
 * printed as a number. An unknown printer type ends the output after its own line.
 */
#include "tool/values/printer_config.h"

#include "tool/report/report_output.h"

#include <cstddef>

namespace {

// The text of a code from a table of consecutive codes from 0, or "Unknown type %u".
void PrintCode(unsigned code, const char* const* texts, size_t count) {
    // The bound check keeps a code read from the directory from indexing past its table.
    if (code < count)
        varprint("%s", texts[code]);
    else
        varprint("Unknown type %u", code);
}

// Takes the count from the array itself, so a table can grow without a second number to update.
template <size_t N> void PrintCode(unsigned code, const char* const (&texts)[N]) {
    PrintCode(code, texts, N);
}

// In this and the following tables the position is the stored code, so entries must not be
// reordered and new ones belong at the end.
const char* const kServiceModes[] = {"Change forms as needed", "Minimize within print queues",
                                     "Service only mounted forms", "Minimize across print queues"};
const char* const kSerialBaudRates[] = {"300",  "600",  "1200",  "2400",
                                        "4800", "9600", "19200", "38400"};
// Serial and AIO ports number their rates differently: code 5 is 9600 in the serial table but 300
// here.
const char* const kAioBaudRates[] = {"50",   "75",    "110",   "134.5", "150",   "300",  "600",
                                     "1200", "1800",  "2000",  "2400",  "3600",  "4800", "7200",
                                     "9600", "19200", "38400", "57600", "115200"};
const char* const kStopBits[] = {"1", "1.5", "2"};
const char* const kSerialParity[] = {"None", "Even", "Odd"};
// Odd and Even stand the other way round than in the serial table, so the two cannot be merged.
const char* const kAioParity[] = {"None", "Odd", "Even", "Mark", "Space"};

// A null result marks an unknown type, on which PrintPrinterConfig stops.
const char* PrinterTypeText(uint16_t printerType) {
    switch (printerType) {
    case PS_DEFINED_ELSEWHERE:
        return "Defined elsewhere";
    case PS_OTHER:
        return "Other or Unknown";
    case PS_PARALLEL:
        return "Parallel Printer";
    case PS_SERIAL:
        return "Serial Printer";
    case PS_EXTENDED_NETWORK:
        return "Extended Network Printer";
    case PS_APPLETALK:
        return "AppleShare Printer";
    case PS_UNIX:
        return "Unix Printer";
    case PS_AIO:
        return "AIO Printer";
    default:
        return nullptr;
    }
}

// The codes form two separate ranges, so each has a table with its own base: 102 is index 1 of the
// second, "Newport Systems ANIC". Codes outside both give null, and the caller prints the number.
const char* AioHardwareText(unsigned hardwareType) {
    static const char* const kEarly[] = {"Comx", "IBM Artic", "WNIM+"}; // 1 to 3
    static const char* const kLate[] = {                                // 101 to 109
                                        "AVM ISDN Controller-B1",
                                        "Newport Systems ANIC",
                                        "Newport Systems WNIC",
                                        "Hayes ESP",
                                        "Digiboard DIGIXI (PC/Xe, PC/Xi, MC/Xi)",
                                        "Digiboard DIGICX (C/X multichannel cluster cntrls)",
                                        "Digiboard DIGIXM (PC/Xm, PC/Xem)",
                                        "Digiboard DIGIEP (EPC/X)",
                                        "Network Products Corp. NPCC"};
    if (hardwareType >= 1 && hardwareType <= 3)
        return kEarly[hardwareType - 1];
    if (hardwareType >= 101 && hardwareType <= 109)
        return kLate[hardwareType - 101];
    return nullptr;
}

const char* TrueFalse(unsigned flag) {
    return flag != 0 ? "TRUE" : "FALSE";
}
const char* LoadType(unsigned startFlag) {
    return startFlag != 0 ? "Autoload" : "Manual load";
}

// A text field up to its first NUL, never beyond its width.
template <size_t N> int FieldWidth(const char (&)[N]) {
    // N is the declared size of the array, deduced from the reference. Used as the precision of
    // "%.*s", it stops the print at the field's end when the text fills it without a NUL.
    return static_cast<int>(N);
}

void PrintPortSettings(unsigned startFlag, unsigned useInterrupts, unsigned irqNumber) {
    varprint("\n            type: %s", LoadType(startFlag));
    varprint("\n             IRQ: ");
    // The IRQ number is shown only when interrupts are in use; otherwise the port is polled.
    if (useInterrupts != 0)
        varprint("%u", irqNumber);
    else
        varprint("Polled");
}

void PrintParallel(const NetPS_Parallel_t& p) {
    // Ports are stored from 0 and shown from 1, so 0 prints as 1. The unsigned 1u makes the sum
    // match "%u".
    varprint("\n        LPT port: %u", p.portNumber + 1u);
    PrintPortSettings(p.startFlag, p.useInterrupts, p.irqNumber);
}

void PrintSerial(const NetPS_Serial_t& s) {
    varprint("\n        COM port: %u", s.portNumber + 1u);
    PrintPortSettings(s.startFlag, s.useInterrupts, s.irqNumber);
    varprint("\n    use XON/XOFF: %s", TrueFalse(s.useXonXoff));
    varprint("\n       baud rate: ");
    PrintCode(s.baudRate, kSerialBaudRates);
    // Printed as stored, unlike the data bits of an AIO port, which are an offset.
    varprint("\n       data bits: %u", static_cast<unsigned>(s.dataBits));
    varprint("\n       stop bits: ");
    PrintCode(s.stopBits, kStopBits);
    varprint("\n          parity: ");
    PrintCode(s.parity, kSerialParity);
}

void PrintAppleTalk(const NetPS_AppleTalk_t& a) {
    varprint("\n\t printer name: %.*s", FieldWidth(a.netPrinterName), a.netPrinterName);
    varprint("\n\t printer type: %.*s", FieldWidth(a.netPrinterType), a.netPrinterType);
    varprint("\n\t printer zone: %.*s", FieldWidth(a.netPrinterZone), a.netPrinterZone);
    varprint("\n\t hide printer: %s", TrueFalse(a.hideFlag));
    varprint("\n\t error banner: %s", TrueFalse(a.errorFlag));
}

void PrintUnix(const NetPS_Unix_t& u) {
    varprint("\n\t    host name: %.*s", FieldWidth(u.hostName), u.hostName);
    varprint("\n\t host printer: %.*s", FieldWidth(u.hostPrinter), u.hostPrinter);
}

void PrintAio(const NetPS_Aio_t& a) {
    varprint("\n            type: %s", LoadType(a.startFlag));
    varprint("\n   hardware type: ");
    const char* hardware = AioHardwareText(a.hardwareType);
    // The gaps between the hardware codes rule out PrintCode, so its fallback text is repeated
    // here.
    if (hardware != nullptr)
        varprint("%s", hardware);
    else
        varprint("Unknown type %u", static_cast<unsigned>(a.hardwareType));
    varprint("\n       board num: %u", static_cast<unsigned>(a.boardNumber));
    // Shown as stored, without the 1 that the LPT and COM ports add.
    varprint("\n        port num: %u", static_cast<unsigned>(a.portNumber));
    varprint("\n    use XON/XOFF: %s", TrueFalse(a.useXonXoff));
    varprint("\n         aio mgr: %u", static_cast<unsigned>(a.aioMgr));
    varprint("\n       baud rate: ");
    PrintCode(a.baudRate, kAioBaudRates);
    // The stored value counts up from 5 data bits: 3 prints as 8.
    varprint("\n       data bits: %u", a.dataBits + 5u);
    varprint("\n       stop bits: ");
    PrintCode(a.stopBits, kStopBits);
    varprint("\n          parity: ");
    PrintCode(a.parity, kAioParity);
}

} // namespace

int PrintPrinterConfig(const NetPS_PConfig& pConfig) {
    uint16_t printerType = pConfig.printerType;
    varprint("\n    printer type: ");
    const char* typeText = PrinterTypeText(printerType);
    if (typeText == nullptr) {
        // The number is shown as signed 16-bit, so 65535 prints as -1. Nothing after it is
        // printed, as the layout of the settings depends on the type.
        varprint("Unknown type %d", static_cast<int>(static_cast<int16_t>(printerType)));
        return 0;
    }
    varprint("%s", typeText);

    varprint("\n    current form: %u", static_cast<unsigned>(pConfig.currentForm));
    varprint("\n     buffer size: %u", static_cast<unsigned>(pConfig.bufferSize));
    varprint("\n    service mode: ");
    PrintCode(pConfig.serviceMode, kServiceModes);
    varprint("\n       poll time: %u", static_cast<unsigned>(pConfig.pollTime));
    varprint("\n     banner type: %s", pConfig.bannerType != 0 ? "PostScript" : "Text");
    varprint("\n          length: %lu", static_cast<unsigned long>(pConfig.length));
    // The width bounds the name, which may fill its field without a terminator.
    varprint("\n     driver name: %.*s", FieldWidth(pConfig.driverName), pConfig.driverName);

    // Only the member of type that matches printerType is read.
    switch (printerType) {
    case PS_PARALLEL:
        PrintParallel(pConfig.type.parallel);
        break;
    case PS_SERIAL:
        PrintSerial(pConfig.type.serial);
        break;
    case PS_APPLETALK:
        PrintAppleTalk(pConfig.type.appleTalk);
        break;
    case PS_UNIX:
        PrintUnix(pConfig.type.unixPrinter);
        break;
    case PS_AIO:
        PrintAio(pConfig.type.aio);
        break;
    default: // other, extended network and defined elsewhere: no settings of their own
        break;
    }
    return 0;
}
