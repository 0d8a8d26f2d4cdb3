// The snapshot model behind the running client, for tests that look at or adjust what the
// client loaded.
#pragma once

#include "client/ops/state/client_state.h"
#include "client/snapshot/snapshot_directory.h"

namespace treescan::client {

inline SnapshotModel& ServedModel() {
    return dynamic_cast<SnapshotDirectory&>(Served()).Model();
}

} // namespace treescan::client
