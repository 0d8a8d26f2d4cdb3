// Reading the object tree: [Root] and the objects below it, in preorder.
#pragma once

#include "client/snapshot/snapshot_load_context.h"

namespace treescan::client {

constexpr int kMaxObjectDepth = 1000;

// The position of a class list in the model's classLists, added when new.
uint32_t ClassListOf(LoadContext& context, std::vector<std::string> classes);
// Puts [Root] with its defaults at objects[0]; the schema must be complete.
void CreateRoot(LoadContext& context);
// Reads the `root` section into objects[0].
void ReadRoot(LoadContext& context, const YamlNode& node);
// Reads the `objects` list: every object after its parent, each subtree contiguous.
void ReadObjects(LoadContext& context, const YamlNode& node);
// Once the whole file is read: full names, the name index (duplicates are errors), flags,
// partitions, and the object names inside values.
void FinishObjects(LoadContext& context);

} // namespace treescan::client
