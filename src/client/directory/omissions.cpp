#include "client/directory/omissions.h"

#include <algorithm>
#include <limits>

namespace treescan::client {

Omission* OmissionLog::Find(std::string_view place, std::string_view reason) {
    auto found = std::find_if(omissions_.begin(), omissions_.end(), [&](const Omission& held) {
        return held.place == place && held.reason == reason;
    });
    return found == omissions_.end() ? nullptr : &*found;
}

void OmissionLog::Record(std::string_view place, std::string_view reason, uint32_t count) {
    ++version_;
    if (Omission* held = Find(place, reason)) {
        // A count that would wrap stays at the largest one.
        held->count += std::min(count, std::numeric_limits<uint32_t>::max() - held->count);
        return;
    }
    omissions_.push_back({std::string(place), std::string(reason), count});
}

void OmissionLog::RecordOnce(std::string_view place, std::string_view reason, uint32_t count) {
    ++version_;
    if (!Find(place, reason))
        omissions_.push_back({std::string(place), std::string(reason), count});
}

} // namespace treescan::client
