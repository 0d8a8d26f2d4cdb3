// Reading the values of one attribute by its syntax.
#pragma once

#include "client/snapshot/snapshot_load_context.h"

namespace treescan::client {

// Reads the value node of attribute schema.attributes[def] (one value, or a list of values; for
// syntaxes 6, 13 and 18 always a list of lists) and stores the values at the end of
// context.storing; gives their number. Object names inside the values are queued in
// context.objectNames by their slots' offsets in context.storing.
uint32_t StoreAttributeValues(LoadContext& context, size_t def, const YamlNode& node);

} // namespace treescan::client
