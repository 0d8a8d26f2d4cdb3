#include "tool/values/attribute_forms.h"

#include "tool/report/report_output.h"
#include "tool/values/network_address.h"

#include <cstring>

namespace {
constexpr size_t kAddressText = 257;

const char* ReplicaTypeText(int32_t replicaType) {
    static const char* const kTypes[] = {"Master", "Secondary", "Read Only", "Subreference",
                                         "Count"};
    if (replicaType >= 0 && replicaType < 5)
        return kTypes[replicaType];
    return nullptr;
}
} // namespace

void DisplayNetAddress(int16_t valueNumber, const Net_Address_T* value, uint32_t attrFlags) {
    char text[kAddressText];
    FormatNetworkAddress(value, text);
    size_t length = std::strlen(text);
    if (attrFlags & DS_SINGLE_VALUED_ATTR) {
        if (length < 80)
            varprint("\n%*s", 79, text);
        else
            varprint("\n     Value : %s", text);
    } else {
        if (length < 75)
            varprint("\n%*s [%02d]", 75, text, valueNumber);
        else
            varprint("\n     Value %02d: %s", valueNumber, text);
    }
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
    varprint("\n     replica #: %lu",
             static_cast<unsigned long>(static_cast<uint32_t>(value->replicaNumber)));
    varprint("\n       total #: %lu", static_cast<unsigned long>(value->count));
    if (value->count == 0) {
        // No address follows the record: the hint holds nothing to show.
        varprint("\n      location: [No address]");
        return;
    }
    char text[kAddressText];
    FormatNetworkAddress(&value->replicaAddressHint[0], text);
    varprint("\n      location: %s", text);
}
