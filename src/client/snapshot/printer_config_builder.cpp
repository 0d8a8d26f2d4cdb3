/*
 * Turns a YAML mapping of printer field names into the bytes of a NetPS_PConfig. The work takes
 * two passes, because which names are allowed and how wide their values are depends on
 * printerType, which can stand anywhere in the mapping. The first pass collects the entries,
 * refuses unknown or repeated names and picks up the type; the second looks each name up in
 * kFields for that type and writes the value through the row's accessor. Errors carry the position
 * of the key or value at fault.
 */
#include "client/snapshot/printer_config_builder.h"

#include "client/snapshot/snapshot_scalars.h"

#include <cstring>
#include <span>
#include <variant>

namespace treescan::client {

namespace {

using Field16 = LE16& (*)(NetPS_PConfig&);
using Field32 = LE32& (*)(NetPS_PConfig&);
using Field8 = uint8_t& (*)(NetPS_PConfig&);
using FieldText = std::span<char> (*)(NetPS_PConfig&);
using FieldRef = std::variant<Field16, Field32, Field8, FieldText>;

// FindField accepts a row with this mark for whatever type is asked for, so no layout in the table
// may use 0xFFFF as its own type.
constexpr uint16_t kCommon = 0xFFFF; // a field of every printer type

// A name alone does not identify a row: startFlag occurs in the parallel, serial and AIO layouts.
// The pair of name and type must be unique, since FindField returns the first row that fits.
struct PrinterField {
    std::string_view name;
    uint16_t printerType;
    // The kind of accessor also selects how the value is checked. portNumber is a 16-bit field for
    // parallel and serial printers but a single byte for AIO, so the same number can be valid in
    // one layout and too large in another.
    FieldRef field;
};

// clang-format off
const PrinterField kFields[] = {
    {"printerType", kCommon, Field16{[](NetPS_PConfig& c) -> LE16& { return c.printerType; }}},
    {"currentForm", kCommon, Field16{[](NetPS_PConfig& c) -> LE16& { return c.currentForm; }}},
    {"bufferSize", kCommon, Field16{[](NetPS_PConfig& c) -> LE16& { return c.bufferSize; }}},
    {"serviceMode", kCommon, Field16{[](NetPS_PConfig& c) -> LE16& { return c.serviceMode; }}},
    {"pollTime", kCommon, Field16{[](NetPS_PConfig& c) -> LE16& { return c.pollTime; }}},
    {"bannerType", kCommon, Field16{[](NetPS_PConfig& c) -> LE16& { return c.bannerType; }}},
    {"length", kCommon, Field32{[](NetPS_PConfig& c) -> LE32& { return c.length; }}},
    {"driverName", kCommon, FieldText{[](NetPS_PConfig& c) { return std::span<char>(c.driverName); }}},

    {"portNumber", PS_PARALLEL, Field16{[](NetPS_PConfig& c) -> LE16& { return c.type.parallel.portNumber; }}},
    {"startFlag", PS_PARALLEL, Field16{[](NetPS_PConfig& c) -> LE16& { return c.type.parallel.startFlag; }}},
    {"useInterrupts", PS_PARALLEL, Field16{[](NetPS_PConfig& c) -> LE16& { return c.type.parallel.useInterrupts; }}},
    {"irqNumber", PS_PARALLEL, Field16{[](NetPS_PConfig& c) -> LE16& { return c.type.parallel.irqNumber; }}},

    {"portNumber", PS_SERIAL, Field16{[](NetPS_PConfig& c) -> LE16& { return c.type.serial.portNumber; }}},
    {"startFlag", PS_SERIAL, Field16{[](NetPS_PConfig& c) -> LE16& { return c.type.serial.startFlag; }}},
    {"useInterrupts", PS_SERIAL, Field16{[](NetPS_PConfig& c) -> LE16& { return c.type.serial.useInterrupts; }}},
    {"irqNumber", PS_SERIAL, Field16{[](NetPS_PConfig& c) -> LE16& { return c.type.serial.irqNumber; }}},
    {"useXonXoff", PS_SERIAL, Field16{[](NetPS_PConfig& c) -> LE16& { return c.type.serial.useXonXoff; }}},
    {"baudRate", PS_SERIAL, Field16{[](NetPS_PConfig& c) -> LE16& { return c.type.serial.baudRate; }}},
    {"dataBits", PS_SERIAL, Field16{[](NetPS_PConfig& c) -> LE16& { return c.type.serial.dataBits; }}},
    {"stopBits", PS_SERIAL, Field16{[](NetPS_PConfig& c) -> LE16& { return c.type.serial.stopBits; }}},
    {"parity", PS_SERIAL, Field16{[](NetPS_PConfig& c) -> LE16& { return c.type.serial.parity; }}},

    {"netPrinterName", PS_APPLETALK, FieldText{[](NetPS_PConfig& c) { return std::span<char>(c.type.appleTalk.netPrinterName); }}},
    {"netPrinterType", PS_APPLETALK, FieldText{[](NetPS_PConfig& c) { return std::span<char>(c.type.appleTalk.netPrinterType); }}},
    {"netPrinterZone", PS_APPLETALK, FieldText{[](NetPS_PConfig& c) { return std::span<char>(c.type.appleTalk.netPrinterZone); }}},
    {"hideFlag", PS_APPLETALK, Field16{[](NetPS_PConfig& c) -> LE16& { return c.type.appleTalk.hideFlag; }}},
    {"errorFlag", PS_APPLETALK, Field16{[](NetPS_PConfig& c) -> LE16& { return c.type.appleTalk.errorFlag; }}},

    {"hostName", PS_UNIX, FieldText{[](NetPS_PConfig& c) { return std::span<char>(c.type.unixPrinter.hostName); }}},
    {"hostPrinter", PS_UNIX, FieldText{[](NetPS_PConfig& c) { return std::span<char>(c.type.unixPrinter.hostPrinter); }}},

    {"startFlag", PS_AIO, Field16{[](NetPS_PConfig& c) -> LE16& { return c.type.aio.startFlag; }}},
    {"hardwareType", PS_AIO, Field16{[](NetPS_PConfig& c) -> LE16& { return c.type.aio.hardwareType; }}},
    {"boardNumber", PS_AIO, Field8{[](NetPS_PConfig& c) -> uint8_t& { return c.type.aio.boardNumber; }}},
    {"portNumber", PS_AIO, Field8{[](NetPS_PConfig& c) -> uint8_t& { return c.type.aio.portNumber; }}},
    {"useXonXoff", PS_AIO, Field8{[](NetPS_PConfig& c) -> uint8_t& { return c.type.aio.useXonXoff; }}},
    {"aioMgr", PS_AIO, Field8{[](NetPS_PConfig& c) -> uint8_t& { return c.type.aio.aioMgr; }}},
    {"baudRate", PS_AIO, Field16{[](NetPS_PConfig& c) -> LE16& { return c.type.aio.baudRate; }}},
    {"dataBits", PS_AIO, Field16{[](NetPS_PConfig& c) -> LE16& { return c.type.aio.dataBits; }}},
    {"stopBits", PS_AIO, Field16{[](NetPS_PConfig& c) -> LE16& { return c.type.aio.stopBits; }}},
    {"parity", PS_AIO, Field16{[](NetPS_PConfig& c) -> LE16& { return c.type.aio.parity; }}},
};
// clang-format on

struct GivenField {
    // Both nodes are held by value, since the entry is used only after the whole mapping has been
    // read; the key's position is needed for a late error.
    YamlNode key;
    YamlNode value;
};

// The field of that name in the layout of printerType, or null; known tells whether the name
// belongs to any layout at all.
const PrinterField* FindField(std::string_view name, uint16_t printerType, bool& known) {
    known = false;
    for (const PrinterField& field : kFields) {
        if (field.name != name)
            continue;
        // Set before the type is compared, so a null result still tells two mistakes apart:
        // baudRate with a parallel printer gives null with known true, a misspelt name gives null
        // with known false.
        known = true;
        if (field.printerType == kCommon || field.printerType == printerType)
            return &field;
    }
    return nullptr;
}

// Expects a row that FindField chose for the final printer type; a row of another layout would
// write into the wrong part of the record.
void Assign(NetPS_PConfig& config, const PrinterField& field, const GivenField& given) {
    std::string what = KeyLabel(given.key.text);
    if (auto* f16 = std::get_if<Field16>(&field.field)) {
        (*f16)(config) = Expect16(given.value, what);
    } else if (auto* f32 = std::get_if<Field32>(&field.field)) {
        (*f32)(config) = Expect32(given.value, what);
    } else if (auto* f8 = std::get_if<Field8>(&field.field)) {
        (*f8)(config) = ExpectByte(given.value, what);
    } else {
        // The span has the size of the char array in the record, so the limit follows the
        // structure without a separate table of lengths.
        std::span<char> room = std::get<FieldText>(field.field)(config);
        std::string_view text = ExpectText(given.value, what);
        if (text.size() > room.size())
            Fail(given.value.pos, what + " holds at most " + std::to_string(room.size()) +
                                      " characters, found " + std::to_string(text.size()));
        // A shorter text is followed by the zeros the record started with; one that fills the
        // field exactly has no closing zero.
        std::memcpy(room.data(), text.data(), text.size());
    }
}

} // namespace

// Entries are read until the mapping ends, so the reader must stand just after the start of the
// mapping when this is called.
Bytes ReadPrinterConfiguration(YamlEventReader& reader, const YamlNode& mapping) {
    static constexpr std::string_view kWhat = "a printer configuration";
    ExpectKind(mapping, NodeKind::Mapping, kWhat);
    // The layout of the other fields depends on printerType, which may come last.
    std::vector<GivenField> given;
    // No row of kFields belongs to PS_OTHER, so a mapping without printerType may hold only the
    // common fields.
    uint16_t printerType = PS_OTHER;
    while (!reader.AtCollectionEnd()) {
        YamlNode key = ReadKey(reader);
        bool known = false;
        // The type may still change, so the returned row is ignored and only known counts. Whether
        // the field suits the printer is settled in the second pass.
        FindField(key.text, printerType, known);
        if (!known)
            Fail(key.pos, "unknown key " + Quoted(key.text) + " in " + std::string(kWhat));
        // Names are compared with each earlier entry. The list stays short, as it can hold each
        // name of the table only once.
        for (const GivenField& earlier : given) {
            if (earlier.key.text == key.text)
                Fail(key.pos, "key " + Quoted(key.text) + " is given twice");
        }
        YamlNode value = reader.Next();
        if (value.kind != NodeKind::Scalar)
            FailKind(value, KeyLabel(key.text), "an integer or a text");
        // This has to come before the push_back below, which moves the key and value away. The
        // field is written to the record later, by Assign, like the others.
        if (key.text == "printerType")
            printerType = Expect16(value, KeyLabel(key.text));
        given.push_back({std::move(key), std::move(value)});
    }
    // Value initialization zeroes the record, so fields that are not given are 0 and the unused
    // part of the layout holds no leftover memory.
    NetPS_PConfig config{};
    // The type is final from here on. Entries are taken in the order of the text, so the earliest
    // misplaced or invalid one is reported.
    for (const GivenField& field : given) {
        bool known = false;
        const PrinterField* def = FindField(field.key.text, printerType, known);
        // The name passed the first pass, so a null row can only mean that it belongs to another
        // layout, such as hostName with a serial printer.
        if (!def)
            Fail(field.key.pos, "printer field " + Quoted(field.key.text) +
                                    " does not belong to printer type " +
                                    std::to_string(printerType));
        Assign(config, *def, field);
    }
    // The structure is copied as it lies in memory, so its member order and sizes are the format
    // of the record.
    Bytes bytes(sizeof config);
    std::memcpy(bytes.data(), &config, sizeof config);
    return bytes;
}

} // namespace treescan::client
