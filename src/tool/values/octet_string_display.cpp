#include "tool/values/attribute_forms.h"

#include "tool/common/names.h"
#include "tool/report/report_output.h"
#include "tool/values/long_values.h"
#include "tool/values/printer_config.h"

#include <cstring>

namespace {

constexpr uint32_t kBinderyNameOffset = 5;
constexpr size_t kMaxBinderyName = 256;

// A value shorter than the record fills its start; the rest of the record stays zero.
void DisplayPrinterConfig(const Octet_String_T* value) {
    NetPS_PConfig config;
    std::memset(&config, 0, sizeof config);
    // Bytes beyond the record are ignored.
    size_t bytes = value->length < sizeof config ? value->length : sizeof config;
    if (bytes > 0)
        std::memcpy(&config, value->data, bytes);
    PrintPrinterConfig(config);
}

// The name starts at byte 5 and ends at its zero byte or at the value's end, 256 characters
// at most.
void PrintBinderyPropertyName(const Octet_String_T* value) {
    size_t length = 0;
    const char* name = "";
    // The test keeps the unsigned subtraction below from wrapping around; a shorter value prints
    // an empty name.
    if (value->length > kBinderyNameOffset) {
        name = reinterpret_cast<const char*>(value->data + kBinderyNameOffset);
        size_t available = value->length - kBinderyNameOffset;
        size_t limit = available < kMaxBinderyName ? available : kMaxBinderyName;
        const void* end = std::memchr(name, '\0', limit);
        length = end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - name) : limit;
    }
    // The precision bounds the print, because the name may have no terminator within the value.
    varprint("\n Property Name: %.*s", static_cast<int>(length), name);
}

} // namespace

int16_t DisplayOctetString(int16_t valueNumber, const Octet_String_T* value, const char* attrName,
                           uint32_t attrFlags) {
    if (!(attrFlags & DS_SINGLE_VALUED_ATTR))
        varprint("\n     Value %3d: ", valueNumber);
    if ((attrFlags & DS_TIME_MAP_ATTR) ||
        NamesEqualIgnoringCase(attrName, "Login Allowed Time Map")) {
        int16_t ccode = PrintTimeMap(15, value->length, value->data);
        return ccode == -7 ? ccode : 0;
    }
    if (NamesEqualIgnoringCase(attrName, "Printer Configuration")) {
        DisplayPrinterConfig(value);
        return 0;
    }
    if (NamesEqualIgnoringCase(attrName, "Bindery Property"))
        PrintBinderyPropertyName(value);
    PrintLongOctet(10, value->length, value->data);
    return 0;
}
