// Reading the injected faults.
#pragma once

#include "client/snapshot/snapshot_load_context.h"

namespace treescan::client {

// Reads the `faults` list into context.directory.faults, in file order.
void ReadFaults(LoadContext& context, const YamlNode& node);

} // namespace treescan::client
