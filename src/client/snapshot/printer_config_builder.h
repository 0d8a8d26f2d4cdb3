// Packing a printer configuration, given by field names, into its 1072-byte record.
#pragma once

#include "client/snapshot/yaml_event_reader.h"

namespace treescan::client {

// Reads the mapping at `mapping`: the common fields of NetPS_PConfig and those of the layout
// of its printerType (default 0), by name. Fields of another layout, unknown names, numbers
// out of range and texts longer than their field are errors.
Bytes ReadPrinterConfiguration(YamlEventReader& reader, const YamlNode& mapping);

} // namespace treescan::client
