// What the client left out of what it served: recorded by the client, read by DSGetOmission.
#include "client/ops/omission_ops.h"

#include "client/ops/op_call.h"
#include "client/ops/op_guard.h"
#include "client/ops/state/client_state.h"

#include "platform/client_sdk.h"

#include <cstring>
#include <span>

using namespace treescan::client;

namespace {

constexpr bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// text into field (size bytes), terminated; a longer text is cut before the UTF-8 sequence that
// would run across the end.
void CopyCut(std::string_view text, char* field, size_t size) {
    size_t length = text.size();
    if (length > size - 1) {
        length = size - 1;
        size_t lead = length;
        while (lead > 0 && length - lead < 3 &&
               IsContinuation(static_cast<unsigned char>(text[lead])))
            --lead;
        unsigned char first = static_cast<unsigned char>(text[lead]);
        size_t sequence = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
        if (lead < length && lead + sequence > length)
            length = lead;
    }
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

} // namespace

namespace treescan::client {

void RecordOmission(std::string_view place, std::string_view reason, uint32_t count) {
    State().omissions.Record(place, reason, count);
}

} // namespace treescan::client

DSCCODE DSGetOmission(uint32_t index, DS_Omission_T* omission) {
    return Guarded([&]() -> DSCCODE {
        if (DSCCODE code = OpCall("DSGetOmission").Pointers(omission != nullptr).Check())
            return code;
        // The operations' own, then those of the directory served.
        std::span<const Omission> own = State().omissions.All();
        std::span<const Omission> served = Served().Omissions();
        if (index >= own.size() + served.size())
            return ERR_LIST_EMPTY;
        const Omission& found = index < own.size() ? own[index] : served[index - own.size()];
        CopyCut(found.place, omission->place, sizeof omission->place);
        CopyCut(found.reason, omission->reason, sizeof omission->reason);
        omission->count = found.count;
        return 0;
    });
}
