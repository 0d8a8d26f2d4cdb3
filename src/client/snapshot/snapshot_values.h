// Reading the values of one attribute by its syntax.
#pragma once

#include "client/snapshot/snapshot_load_context.h"

#include <vector>

namespace treescan::client {

// Reads the value node of attribute schema.attributes[def] of objects[object] (one value, or a list
// of values; for syntaxes 6, 13 and 18 always a list of lists). Object names inside the values are
// queued in context.objectNames under (object, attribute, value index).
std::vector<Value> ReadAttributeValues(LoadContext& context, size_t def, const YamlNode& node,
                                       size_t object, size_t attribute);

} // namespace treescan::client
