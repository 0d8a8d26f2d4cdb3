// Reading the file servers that answer on the network: partitions and volumes.
#pragma once

#include "client/snapshot/snapshot_load_context.h"

namespace treescan::client {

// Reads the `servers` list; the names in it are checked by FinishServers.
void ReadServers(LoadContext& context, const YamlNode& node);
// Once the tree is read: each server names a File Server object (once), partition roots
// name objects, and restrictions given by object name get that object's ID.
void FinishServers(LoadContext& context);

} // namespace treescan::client
