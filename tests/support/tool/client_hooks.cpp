/*
 * Forwards each call to the client and turns its results into plain types, so a caller needs none
 * of the client's own headers.
 */
#include "support/tool/client_hooks.h"

#include "client/ops/directory_choice.h"
#include "client/ops/omission_ops.h"
#include "client/ops/state/client_state.h"

namespace treescan::testing {

int StartClientOver(std::string_view snapshotText, std::string_view sourceName) {
    return static_cast<int>(client::StartClient(snapshotText, sourceName));
}

// Returned by value: later calls do not change a result already taken.
std::vector<uint32_t> FaultCallCounts() {
    return client::State().faultCalls;
}

size_t OpenConnections() {
    return client::State().connections.size();
}

void RecordClientOmission(std::string_view place, std::string_view reason, uint32_t count) {
    client::RecordOmission(place, reason, count);
}

} // namespace treescan::testing
