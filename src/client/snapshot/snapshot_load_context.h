// What the snapshot loader carries from one part of the file to the next: the reader, the
// directory being filled, and the references that can only be checked once the whole file is
// read (names may refer forward).
#pragma once

#include "client/snapshot/snapshot_model.h"
#include "client/snapshot/yaml_event_reader.h"

#include <string>
#include <vector>

namespace treescan::client {

// An object name inside a value; replaced by the object's canonical full name once known.
struct PendingObjectName {
    size_t object = 0;
    size_t attribute = 0;
    size_t value = 0;
    SourcePos pos;
};

// A volume restriction given by object name; its object ID is known once the tree is read.
struct PendingRestriction {
    size_t server = 0;
    size_t volume = 0;
    size_t restriction = 0;
    std::string name;
    SourcePos pos;
};

// Where a server's names stood: its own name and each partition root.
struct PendingServer {
    SourcePos name;
    std::vector<SourcePos> partitionRoots;
};

struct LoadContext {
    LoadContext(YamlEventReader& reader, SnapshotModel& directory)
        : reader(reader), directory(directory) {}

    YamlEventReader& reader;
    SnapshotModel& directory;
    bool schemaReady = false;                 // the schema is complete and [Root] exists
    bool rootClassGiven = false;              // else [Root] is of class Top
    std::vector<SourcePos> objectNamePos;     // per object: where its name stands
    std::vector<size_t> attributeUsedBy;      // per schema attribute: the last object giving it
    std::vector<std::string> attributeLabels; // per schema attribute: its name in messages
    std::vector<PendingObjectName> objectNames;
    std::vector<PendingServer> servers;
    std::vector<PendingRestriction> restrictions;
};

} // namespace treescan::client
