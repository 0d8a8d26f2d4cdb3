// Evaluating a search filter on objects, and the objects the search index offers for it.
#pragma once

#include "client/core/filter.h"
#include "client/snapshot/snapshot_model.h"
#include "client/snapshot/snapshot_value_index.h"

#include <vector>

namespace treescan::client {

bool Matches(const SnapshotModel& directory, size_t object, const FilterNode& filter);

// The objects, in file order, among which every match of the filter lies, as the index gives
// them: for an Equals, or an And with such an operand. Null when the filter needs a scan.
const std::vector<size_t>* IndexedCandidates(const SnapshotModel& directory, ValueIndex& index,
                                             const FilterNode& filter);

} // namespace treescan::client
