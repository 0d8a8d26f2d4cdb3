// The snapshot model: schema, object tree, file servers and injected faults as loaded from a
// snapshot. The loader fills it, the snapshot directory serves it. Objects are small fixed
// records; their names and attribute values live in the model's arena (values encoded as
// stored_values.h describes), the class lists once for all objects that name them.
#pragma once

#include "client/directory/directory_types.h"
#include "client/directory/fault.h"
#include "client/directory/schema.h"
#include "client/snapshot/model_arena.h"
#include "client/snapshot/name_index.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
    std::string_view rdn;      // typed relative name; "[Root]" for the root
    std::string_view fullName; // typed full name; "[Root]" for the root
    size_t parent = NO_OBJECT;
    std::span<const ObjectId> children; // in file order
    size_t subtreeEnd = 0;              // the objects from this one to before it: its subtree
    uint32_t classes = 0; // its "Object Class" values: a position in SnapshotModel::classLists
    int32_t modified = 0;
    uint32_t flags = 0; // DS_ALIAS_ENTRY | DS_PARTITION_ROOT | DS_CONTAINER_ENTRY
    bool audit = false;
    uint32_t objectId = 0;
    size_t partition = 0; // index of the nearest partition root, itself included
    // The attributes after "Object Class", in file order, as stored (stored_values.h).
    std::span<const uint8_t> attributes;
};

// A list of classes that objects name, kept once, with the objects that name it.
struct ClassList {
    std::vector<std::string> names; // the first is the base class
    std::vector<ObjectId> objects;  // in file order
};

// ---- The whole snapshot ---------------------------------------------------------------------

// A hash of a name that ignores ASCII case.
uint64_t FoldedNameHash(std::string_view name);

struct SnapshotModel {
    std::string tree;
    Schema schema;
    std::vector<Object> objects;       // [Root] at index 0, then every object in file order
    std::vector<ObjectId> children;    // the children of every object, object after object
    std::vector<ClassList> classLists; // in the order objects first name them
    std::vector<FileServer> servers;   // in file order
    std::vector<Fault> faults;         // in file order
    NameIndex objectIndex;             // FoldedNameHash of every full name
    ModelArena arena;                  // the objects' names and stored attributes

    // Resolves a name as the client accepts it: "[Root]" in any case, empty (the root), or a
    // full typed name, with one trailing "." ignored. NO_OBJECT when nothing matches.
    size_t Resolve(std::string_view name) const;
    // The object whose full name is name (ASCII case ignored), or NO_OBJECT.
    size_t FindFullName(std::string_view name) const;
    // The same, with the name's FoldedNameHash at hand.
    size_t FindFullName(std::string_view name, uint64_t hash) const;
    // The server whose object is objects[index], or null.
    const FileServer* ServerOfObject(size_t index) const;

    // The "Object Class" values of objects[index]; the first is the base class.
    std::span<const std::string> Classes(size_t index) const;
    // The attributes of objects[index], "Object Class" first, as the directory hands them out.
    void LoadAttributes(size_t index, std::vector<Attribute>& attributes) const;
    // One of them by name (ASCII case ignored).
    std::optional<Attribute> FindAttribute(size_t index, std::string_view name) const;
    // The objects that name a class (ASCII case ignored), in file order.
    std::vector<ObjectId> ObjectsOfClass(std::string_view name) const;
};

} // namespace treescan::client
