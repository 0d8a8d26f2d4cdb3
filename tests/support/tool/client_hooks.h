// What tool tests need of the client beyond the SDK: start it over a snapshot text and look at
// what it counted. Tool tests reach the client through these functions only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace treescan::testing {

// Starts the client over snapshotText, as NetCallsInit does over a snapshot file; sourceName is
// the file name that error messages show. Returns the completion code (0 when started).
int StartClientOver(std::string_view snapshotText, std::string_view sourceName);

// For every injected fault, in file order: how often it has matched a call.
std::vector<uint32_t> FaultCallCounts();

// The number of connections the client holds open.
size_t OpenConnections();

// Records, as the client's own sources will, that it left count objects or values at place out
// for reason (DSGetOmission reads them).
void RecordClientOmission(std::string_view place, std::string_view reason, uint32_t count);

} // namespace treescan::testing
