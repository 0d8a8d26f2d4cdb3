// What the snapshot loader carries from one part of the file to the next: the reader, the
// directory being filled, and the references that can only be checked once the whole file is
// read (names may refer forward).
#pragma once

#include "client/snapshot/snapshot_model.h"
#include "client/snapshot/yaml_event_reader.h"

#include <map>
#include <string>
#include <vector>

namespace treescan::client {

// An object name inside a stored value: its slot gets the object's index once the tree is read.
struct PendingObjectName {
    size_t offset = 0;       // of the slot in LoadContext::storing while the object is read
    uint8_t* slot = nullptr; // the slot in the arena, once the object's attributes are there
    std::string_view name;   // in LoadContext::names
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
    // Per schema attribute, and last for an object's first: the attribute given after it last.
    std::vector<uint32_t> attributeAfter;
    std::vector<PendingObjectName> objectNames;
    ModelArena names;                                        // the texts of objectNames
    std::vector<uint8_t> storing;                            // the attributes of one object
    std::map<std::vector<std::string>, uint32_t> classLists; // class list -> its position
    uint32_t lastClassList = 0;               // the class list of the object read last
    std::vector<std::string_view> classNames; // the object's classes while they are read
    std::vector<PendingServer> servers;
    std::vector<PendingRestriction> restrictions;
};

} // namespace treescan::client
