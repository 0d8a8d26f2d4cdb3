#include "client/snapshot/snapshot_objects.h"

#include "client/snapshot/snapshot_scalars.h"
#include "client/snapshot/snapshot_values.h"

#include <array>

namespace treescan::client {

namespace {

constexpr std::string_view kRootName = "[Root]";
constexpr std::string_view kObjectClass = "Object Class";
constexpr uint32_t kFirstObjectId = 0x01000001;

// A relative name is one typed component: TYPE=VALUE, with no "." in it.
void CheckRelativeName(const YamlNode& node) {
    const std::string& rdn = node.text;
    size_t equals = rdn.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == rdn.size() ||
        rdn.find('.') != std::string::npos)
        Fail(node.pos,
             "\"name\" expects one typed name component TYPE=VALUE, found " + Quoted(rdn));
}

std::vector<std::string> ReadClasses(LoadContext& context, const YamlNode& node) {
    static constexpr std::string_view kWhat = "\"class\"";
    std::vector<std::string> classes;
    auto add = [&](const YamlNode& item) {
        const std::string& name = ExpectText(item, kWhat);
        const ClassDef* cls = context.directory.schema.FindClass(name);
        if (!cls)
            Fail(item.pos, "unknown class " + Quoted(name));
        classes.push_back(cls->name);
    };
    if (node.kind != NodeKind::Sequence) {
        add(node);
        return classes;
    }
    while (!context.reader.AtCollectionEnd())
        add(context.reader.Next());
    if (classes.empty())
        Fail(node.pos, "\"class\" expects at least one class, found an empty list");
    return classes;
}

void ReadAttributes(LoadContext& context, const YamlNode& node, size_t object) {
    ExpectKind(node, NodeKind::Mapping, "\"attributes\"");
    const Schema& schema = context.directory.schema;
    while (!context.reader.AtCollectionEnd()) {
        YamlNode key = ReadKey(context.reader);
        const AttributeDef* def = schema.FindAttribute(key.text);
        if (!def)
            Fail(key.pos, "unknown attribute " + Quoted(key.text));
        if (NamesEqual(def->name, kObjectClass))
            Fail(key.pos, "\"Object Class\" is given by the object's \"class\", not under "
                          "\"attributes\"");
        size_t defIndex = static_cast<size_t>(def - schema.attributes.data());
        size_t& usedBy = context.attributeUsedBy[defIndex];
        if (usedBy == object)
            Fail(key.pos, "attribute " + Quoted(def->name) + " is given twice");
        usedBy = object;
        size_t attribute = context.directory.objects[object].attributes.size();
        std::vector<Value> values =
            ReadAttributeValues(context, defIndex, context.reader.Next(), object, attribute);
        context.directory.objects[object].attributes.push_back(
            {def->name, def->syntax, std::move(values)});
    }
    // The model keeps every object for the run: no room for attributes that never come.
    context.directory.objects[object].attributes.shrink_to_fit();
}

// Reads one key of an object (or of [Root], whose keys are a subset).
void ReadObjectKey(LoadContext& context, size_t object, std::string_view key, int depth);

void ReadObject(LoadContext& context, const YamlNode& node, size_t parent, int depth) {
    static constexpr std::array<std::string_view, 7> kKeys = {
        "name", "class", "modified", "partition_root", "audit", "attributes", "children"};
    static constexpr std::string_view kWhat = "an object";
    if (depth > kMaxObjectDepth)
        Fail(node.pos,
             "objects are nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    ExpectKind(node, NodeKind::Mapping, kWhat);
    SnapshotModel& directory = context.directory;
    size_t index = directory.objects.size();
    Object object;
    object.parent = parent;
    object.pos = node.pos;
    object.attributes.push_back({std::string(kObjectClass), SYN_CLASS_NAME, {}});
    directory.objects.push_back(std::move(object));
    directory.objects[parent].children.push_back(index);
    context.objectNamePos.push_back(node.pos);
    KeySet given = ReadFields(context.reader, node, kKeys, kWhat, [&](size_t key, const YamlNode&) {
        ReadObjectKey(context, index, kKeys[key], depth);
    });
    RequireKey(given, kKeys, 0, node, kWhat);
    RequireKey(given, kKeys, 1, node, kWhat);
}

void ReadObjectKey(LoadContext& context, size_t object, std::string_view key, int depth) {
    YamlNode value = context.reader.Next();
    std::string what = KeyLabel(key);
    SnapshotModel& directory = context.directory;
    if (key == "name") {
        ExpectText(value, what);
        CheckRelativeName(value);
        directory.objects[object].rdn = value.text;
        context.objectNamePos[object] = value.pos;
    } else if (key == "class") {
        directory.objects[object].classes = ReadClasses(context, value);
    } else if (key == "modified") {
        directory.objects[object].modified = static_cast<int32_t>(ExpectTime(value, what));
    } else if (key == "partition_root") {
        if (ExpectBool(value, what))
            directory.objects[object].flags |= DS_PARTITION_ROOT;
    } else if (key == "audit") {
        directory.objects[object].audit = ExpectBool(value, what);
    } else if (key == "attributes") {
        ReadAttributes(context, value, object);
    } else {
        ExpectKind(value, NodeKind::Sequence, what);
        while (!context.reader.AtCollectionEnd())
            ReadObject(context, context.reader.Next(), object, depth + 1);
    }
}

// The one object-name field of a value that holds one.
std::string* ObjectNameField(Value& value) {
    if (auto* text = std::get_if<TextValue>(&value))
        return &text->text;
    if (auto* replica = std::get_if<ReplicaPointerValue>(&value))
        return &replica->server;
    if (auto* acl = std::get_if<AclValue>(&value))
        return &acl->subject;
    if (auto* backLink = std::get_if<BackLinkValue>(&value))
        return &backLink->object;
    if (auto* typedName = std::get_if<TypedNameValue>(&value))
        return &typedName->object;
    if (auto* hold = std::get_if<HoldValue>(&value))
        return &hold->object;
    return nullptr;
}

void ResolveObjectNames(LoadContext& context) {
    SnapshotModel& directory = context.directory;
    for (const PendingObjectName& pending : context.objectNames) {
        Value& value =
            directory.objects[pending.object].attributes[pending.attribute].values[pending.value];
        std::string* name = ObjectNameField(value);
        size_t target = directory.Resolve(*name);
        if (target == NO_OBJECT)
            Fail(pending.pos, "no object is named " + Quoted(*name));
        *name = directory.objects[target].fullName;
    }
}

std::string PosText(SourcePos pos) {
    return std::to_string(pos.line) + ":" + std::to_string(pos.column);
}

} // namespace

void CreateRoot(LoadContext& context) {
    SnapshotModel& directory = context.directory;
    Object root;
    root.rdn = root.fullName = kRootName;
    root.classes = {"Top"};
    root.attributes.push_back({std::string(kObjectClass), SYN_CLASS_NAME, {}});
    directory.objects.push_back(std::move(root));
    context.objectNamePos.push_back({1, 1});
    context.attributeUsedBy.assign(directory.schema.attributes.size(), NO_OBJECT);
    context.attributeLabels.assign(directory.schema.attributes.size(), std::string());
}

void ReadRoot(LoadContext& context, const YamlNode& node) {
    static constexpr std::array<std::string_view, 4> kKeys = {"class", "modified", "audit",
                                                              "attributes"};
    context.directory.objects[0].pos = node.pos;
    context.objectNamePos[0] = node.pos;
    ReadFields(context.reader, node, kKeys, "the root", [&](size_t key, const YamlNode&) {
        context.rootClassGiven = context.rootClassGiven || key == 0;
        ReadObjectKey(context, 0, kKeys[key], 0);
    });
}

void ReadObjects(LoadContext& context, const YamlNode& node) {
    ExpectKind(node, NodeKind::Sequence, "\"objects\"");
    while (!context.reader.AtCollectionEnd())
        ReadObject(context, context.reader.Next(), 0, 1);
}

void FinishObjects(LoadContext& context) {
    SnapshotModel& directory = context.directory;
    const Schema& schema = directory.schema;
    Object& root = directory.objects[0];
    if (!context.rootClassGiven) {
        const ClassDef* top = schema.FindClass("Top");
        if (!top)
            Fail(context.objectNamePos[0], "class \"Top\", the class of [Root], is not defined");
        root.classes = {top->name};
    }
    const AttributeDef* objectClass = schema.FindAttribute(kObjectClass);
    directory.objectIndex.reserve(directory.objects.size());
    for (size_t i = 0; i < directory.objects.size(); ++i) {
        Object& object = directory.objects[i];
        object.objectId = kFirstObjectId + static_cast<uint32_t>(i);
        if (i == 0) {
            object.flags = DS_PARTITION_ROOT | DS_CONTAINER_ENTRY;
            object.partition = 0;
            directory.objectIndex.emplace(FoldedNameHash(object.fullName), 0);
        } else {
            const Object& parent = directory.objects[object.parent];
            object.fullName = object.parent == 0 ? object.rdn : object.rdn + "." + parent.fullName;
            if (object.fullName.size() > MAX_DN_CHARS)
                Fail(context.objectNamePos[i], "full name " + Quoted(object.fullName) +
                                                   " is longer than " +
                                                   std::to_string(MAX_DN_CHARS) + " characters");
            size_t first = directory.FindFullName(object.fullName);
            if (first != NO_OBJECT)
                Fail(context.objectNamePos[i], "duplicate name " + Quoted(object.fullName) +
                                                   " (first given at " +
                                                   PosText(context.objectNamePos[first]) + ")");
            directory.objectIndex.emplace(FoldedNameHash(object.fullName), i);
            const ClassDef* base = schema.FindClass(object.classes[0]);
            if (base->flags & DS_CONTAINER_CLASS)
                object.flags |= DS_CONTAINER_ENTRY;
            if (NamesEqual(object.classes[0], "Alias"))
                object.flags |= DS_ALIAS_ENTRY;
            object.partition = (object.flags & DS_PARTITION_ROOT) ? i : parent.partition;
        }
        Attribute& classes = object.attributes[0];
        classes.name = objectClass->name;
        classes.syntax = objectClass->syntax;
        for (const std::string& name : object.classes)
            classes.values.push_back(TextValue{name});
    }
    ResolveObjectNames(context);
}

} // namespace treescan::client
