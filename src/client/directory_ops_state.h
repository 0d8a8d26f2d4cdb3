// What the directory operations keep between calls for one start of the client: the iteration
// states and the search index. Held by ClientState, so a restart drops it with the directory.
#pragma once

#include "client/iteration_table.h"
#include "client/directory/snapshot_value_index.h"

#include <optional>

namespace treescan::client {

struct DirectoryOpsState {
    IterationTable iterations;
    std::optional<ValueIndex> index; // built on the first search
};

DirectoryOpsState& OpsState();

// The search index of the directory, built on first use.
const ValueIndex& SearchIndex();

} // namespace treescan::client
