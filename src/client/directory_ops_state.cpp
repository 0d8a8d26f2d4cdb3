/*
 * Makes the operations' state and its search index on first use; the index refers to the client
 * state's directory, so both must go together.
 */
#include "client/directory_ops_state.h"

#include "client/client_state.h"

#include <memory>

namespace treescan::client {

DirectoryOpsState& OpsState() {
    ClientState& state = State();
    if (!state.directoryOps)
        state.directoryOps = std::make_shared<DirectoryOpsState>();
    return *state.directoryOps;
}

const ValueIndex& SearchIndex() {
    DirectoryOpsState& ops = OpsState();
    if (!ops.index)
        ops.index.emplace(State().directory);
    return *ops.index;
}

} // namespace treescan::client
