// The directory that the client serves: schema, object tree, file servers and injected faults,
// as loaded from a snapshot. Plain value types; the loader fills them, the operations read them.
#pragma once

#include "platform/client_sdk.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace treescan::client {

using Bytes = std::vector<uint8_t>;

// Where a node stood in the snapshot, for messages.
struct SourcePos {
    int line = 0;
    int column = 0;
};

// ---- Attribute values, one alternative per shape of syntax --------------------------------

struct UnknownValue {  // 0
    std::string attribute;
    uint32_t syntax = 0;
    Bytes bytes;
};
struct TextValue {  // 1, 2, 3, 4, 5, 10, 20
    std::string text;
};
struct TextListValue {  // 6 (Case Ignore List), 18 (Postal Address)
    std::vector<std::string> items;
};
struct NumberValue {  // 7 (Boolean), 8 (Integer), 22 (Counter), 24 (Time), 27 (Interval)
    uint32_t number = 0;
};
struct OctetsValue {  // 9 (Octet String), 21 (Stream content)
    Bytes bytes;
};
struct FaxValue {  // 11
    std::string number;
    uint32_t bits = 0;
    Bytes bitData;
};
struct NetAddressValue {  // 12
    uint32_t type = 0;
    Bytes bytes;
};
struct OctetListValue {  // 13
    std::vector<Bytes> items;
};
struct EmailValue {  // 14
    uint32_t type = 0;
    std::string address;
};
struct PathValue {  // 15
    uint32_t nameSpace = 0;
    std::string volume;
    std::string path;
};
struct ReplicaPointerValue {  // 16
    std::string server;
    int32_t type = 0;
    int32_t number = 0;
    std::vector<NetAddressValue> addresses;
};
struct AclValue {  // 17
    std::string protectedAttr;
    std::string subject;
    uint32_t privileges = 0;
};
struct TimestampValue {  // 19
    uint32_t seconds = 0;
    uint32_t event = 0;
};
struct BackLinkValue {  // 23
    uint32_t remoteId = 0;
    std::string object;
};
struct TypedNameValue {  // 25
    std::string object;
    uint32_t level = 0;
    uint32_t interval = 0;
};
struct HoldValue {  // 26
    std::string object;
    uint32_t amount = 0;
};

using Value = std::variant<UnknownValue, TextValue, TextListValue, NumberValue, OctetsValue,
                           FaxValue, NetAddressValue, OctetListValue, EmailValue, PathValue,
                           ReplicaPointerValue, AclValue, TimestampValue, BackLinkValue,
                           TypedNameValue, HoldValue>;

// ---- Schema ---------------------------------------------------------------------------------

struct AttributeDef {
    std::string name;  // canonical spelling
    uint32_t syntax = 0;
    uint32_t flags = 0;
    uint32_t lower = 0;
    uint32_t upper = 0;
};

struct ClassDef {
    std::string name;
    uint32_t flags = 0;
    // The five item lists in delivery order: super classes, containment, naming, mandatory,
    // optional. Names as the definitions spell them.
    std::vector<std::string> super;
    std::vector<std::string> containment;
    std::vector<std::string> naming;
    std::vector<std::string> mandatory;
    std::vector<std::string> optional;
};

struct Schema {
    std::vector<AttributeDef> attributes;
    std::vector<ClassDef> classes;
    // Folded (ASCII upper-case) name -> index.
    std::unordered_map<std::string, size_t> attributeIndex;
    std::unordered_map<std::string, size_t> classIndex;

    const AttributeDef* FindAttribute(std::string_view name) const;
    const ClassDef* FindClass(std::string_view name) const;
    // The class with everything inherited: own items first, then those of the super classes,
    // depth first, each class once, each name once per list.
    ClassDef Expanded(const ClassDef& cls) const;
};

// ---- Objects --------------------------------------------------------------------------------

struct Attribute {
    std::string name;  // canonical spelling, as the schema defines it
    uint32_t syntax = 0;
    std::vector<Value> values;
};

constexpr size_t NO_OBJECT = static_cast<size_t>(-1);

struct Object {
    std::string rdn;       // typed relative name; "[Root]" for the root
    std::string fullName;  // typed full name; "[Root]" for the root
    size_t parent = NO_OBJECT;
    std::vector<size_t> children;  // in file order
    std::vector<std::string> classes;  // "Object Class" values; the first is the base class
    int32_t modified = 0;
    uint32_t flags = 0;  // DS_ALIAS_ENTRY | DS_PARTITION_ROOT | DS_CONTAINER_ENTRY
    bool audit = false;
    uint32_t objectId = 0;
    size_t partition = 0;  // index of the nearest partition root, itself included
    // "Object Class" first, then the attributes in file order.
    std::vector<Attribute> attributes;
    SourcePos pos;

    const Attribute* FindAttribute(std::string_view name) const;
};

// ---- File servers ---------------------------------------------------------------------------

struct PartitionReplica {
    std::string root;  // full name of the partition root, canonical
    uint32_t type = 0;
};

struct VolumeRestriction {
    uint32_t objectId = 0;
    uint32_t limit = 0;
};

struct VolumeInfo {
    uint16_t totalBlocks = 0;
    uint16_t sectorsPerBlock = 0;
    uint16_t availableBlocks = 0;
    uint16_t totalDirEntries = 0;
    uint16_t availableDirEntries = 0;
    uint16_t volRemovableFlag = 0;
};

struct Volume {
    std::string name;
    uint16_t number = 0;
    std::vector<VOLUME_SEGMENT> segments;
    std::vector<VolumeRestriction> restrictions;
    VolumeInfo info;
    VOLUME_INFO_BY_LEVEL_DEF level1{};
    VOLUME_INFO_BY_LEVEL_DEF2 level2{};
};

struct Server {
    std::string name;  // full name of its File Server object, canonical
    size_t object = NO_OBJECT;
    bool connected = false;
    std::vector<PartitionReplica> partitions;
    std::vector<Volume> volumes;
    SourcePos pos;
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

// ---- The whole directory -------------------------------------------------------------------

struct Directory {
    std::string tree;
    Schema schema;
    std::vector<Object> objects;  // [Root] at index 0, then every object in file order
    std::vector<Server> servers;  // in file order
    std::vector<Fault> faults;    // in file order
    std::unordered_map<std::string, size_t> objectIndex;  // folded full name -> index

    // Resolves a name as the client accepts it: "[Root]" in any case, empty (the root), or a
    // full typed name, with one trailing "." ignored. NO_OBJECT when nothing matches.
    size_t Resolve(std::string_view name) const;
    // The server whose object is objects[index], or null.
    const Server* ServerOfObject(size_t index) const;
};

// ASCII case folding used for every name comparison of the directory.
std::string FoldName(std::string_view name);
bool NamesEqual(std::string_view a, std::string_view b);

}  // namespace treescan::client
