/*
 * Prints the two kinds of value that carry a network address, with FormatNetworkAddress turning
 * the address into text. DisplayNetAddress picks a layout by the attribute's flags and the length
 * of that text, builds the line in a buffer and prints it in one go. DisplayReplicaPointer prints
 * its record field by field and formats an address only when the record holds one.
 */
#include "tool/values/attribute_forms.h"

#include "tool/report/report_output.h"
#include "tool/values/network_address.h"
#include "tool/values/value_text.h"

#include <string_view>

namespace {
constexpr size_t kAddressText = 257;

// Null stands for a type outside 0 to 4; the caller must test for it before printing with %s, and
// shows the number instead.
const char* ReplicaTypeText(int32_t replicaType) {
    static const char* const kTypes[] = {"Master", "Secondary", "Read Only", "Subreference",
                                         "Count"};
    if (replicaType >= 0 && replicaType < 5)
        return kTypes[replicaType];
    return nullptr;
}
} // namespace

// As varprint("\n%*s", 79, text), varprint("\n     Value : %s", text),
// varprint("\n%*s [%02d]", 75, text, valueNumber) or varprint("\n     Value %02d: %s", ...).
void DisplayNetAddress(int16_t valueNumber, const Net_Address_T* value, uint32_t attrFlags) {
    char text[kAddressText];
    FormatNetworkAddress(value, text);
    std::string_view address(text);
    char buffer[VARPRINT_BUFFER_BYTES];
    Value_Text_T line;
    StartValueText(&line, buffer, sizeof buffer);
    if (attrFlags & DS_SINGLE_VALUED_ATTR) {
        // Up to 79 characters the address is set flush right; a longer one has no room for padding
        // and follows a lead at the left.
        if (address.size() < 80) {
            AppendValueChars(&line, "\n");
            AppendValueRight(&line, address, 79);
        } else {
            AppendValueChars(&line, "\n     Value : ");
            AppendValueChars(&line, address);
        }
    } else {
        // The address ends at column 75 to leave room for the number: 75 + 2 for " [" + 2 digits +
        // 1 for "]" makes 80. Value 3 shows as [03]. An address of exactly 75 characters already
        // takes the form with the lead.
        if (address.size() < 75) {
            AppendValueChars(&line, "\n");
            AppendValueRight(&line, address, 75);
            AppendValueChars(&line, " [");
            AppendValueNumber(&line, valueNumber, 2, '0');
            AppendValueChars(&line, "]");
        } else {
            AppendValueChars(&line, "\n     Value ");
            AppendValueNumber(&line, valueNumber, 2, '0');
            AppendValueChars(&line, ": ");
            AppendValueChars(&line, address);
        }
    }
    PrintText(std::string_view(buffer, line.used));
}

void DisplayReplicaPointer(int16_t valueNumber, const Replica_Pointer_T* value) {
    varprint("\n     Value %3d: ", valueNumber);
    varprint("\n        server: %s", value->serverName);
    varprint("\n          type: ");
    const char* typeText = ReplicaTypeText(value->replicaType);
    if (typeText != nullptr)
        varprint("%s", typeText);
    else
        varprint("Unknown type %u", static_cast<unsigned>(value->replicaType));
    // Going through uint32_t first keeps a negative number from being sign-extended where long has
    // 64 bits: -1 shows as 4294967295.
    varprint("\n     replica #: %lu",
             static_cast<unsigned long>(static_cast<uint32_t>(value->replicaNumber)));
    varprint("\n       total #: %lu", static_cast<unsigned long>(value->count));
    if (value->count == 0) {
        // No address follows the record: the hint holds nothing to show.
        varprint("\n      location: [No address]");
        return;
    }
    // Only the first address of the hint is shown, even when the count above is larger.
    char text[kAddressText];
    FormatNetworkAddress(&value->replicaAddressHint[0], text);
    varprint("\n      location: %s", text);
}
