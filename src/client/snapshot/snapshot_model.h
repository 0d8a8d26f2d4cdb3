// The snapshot model: schema, object tree, file servers and injected faults as loaded from a
// snapshot. Plain value types; the loader fills them, the snapshot directory serves them.
#pragma once

#include "client/directory/directory_types.h"
#include "client/directory/schema.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace treescan::client {

// Where a node stood in the snapshot, for messages.
struct SourcePos {
    int line = 0;
    int column = 0;
};

// ---- Objects --------------------------------------------------------------------------------

constexpr size_t NO_OBJECT = kNoObject;

struct Object {
    std::string rdn;      // typed relative name; "[Root]" for the root
    std::string fullName; // typed full name; "[Root]" for the root
    size_t parent = NO_OBJECT;
    std::vector<size_t> children;     // in file order
    std::vector<std::string> classes; // "Object Class" values; the first is the base class
    int32_t modified = 0;
    uint32_t flags = 0; // DS_ALIAS_ENTRY | DS_PARTITION_ROOT | DS_CONTAINER_ENTRY
    bool audit = false;
    uint32_t objectId = 0;
    size_t partition = 0; // index of the nearest partition root, itself included
    // "Object Class" first, then the attributes in file order.
    std::vector<Attribute> attributes;
    SourcePos pos;

    const Attribute* FindAttribute(std::string_view name) const;
};

// ---- Faults ---------------------------------------------------------------------------------

struct Fault {
    std::string op;
    std::optional<std::string> object;
    std::optional<std::string> attribute;
    std::optional<std::string> className;
    std::optional<std::string> server;
    std::optional<uint32_t> call;
    DSCCODE code = 0;
    SourcePos pos;
};

// ---- The whole snapshot ---------------------------------------------------------------------

// A hash of a name that ignores ASCII case.
uint64_t FoldedNameHash(std::string_view name);

struct SnapshotModel {
    std::string tree;
    Schema schema;
    std::vector<Object> objects;     // [Root] at index 0, then every object in file order
    std::vector<FileServer> servers; // in file order
    std::vector<Fault> faults;       // in file order
    // FoldedNameHash of every full name -> the objects' indices; a name is found by comparing
    // the full names of the objects under its hash, which saves a folded copy of every name.
    std::unordered_multimap<uint64_t, size_t> objectIndex;

    // Resolves a name as the client accepts it: "[Root]" in any case, empty (the root), or a
    // full typed name, with one trailing "." ignored. NO_OBJECT when nothing matches.
    size_t Resolve(std::string_view name) const;
    // The object whose full name is name (ASCII case ignored), or NO_OBJECT.
    size_t FindFullName(std::string_view name) const;
    // The server whose object is objects[index], or null.
    const FileServer* ServerOfObject(size_t index) const;
};

} // namespace treescan::client
