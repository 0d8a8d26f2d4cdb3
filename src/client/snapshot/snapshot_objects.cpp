/*
 * Builds the object tree in two passes over a flat list. While the file is read, each object is
 * appended before its children, with its relative name, its class list and its encoded attributes;
 * CreateRoot must have run, as it supplies index 0 and the per-attribute tables. FinishObjects
 * then walks the list in the same order, so a parent's full name and partition are ready when its
 * children need them. Only with all names indexed are the object names inside values turned into
 * indexes.
 */
#include "client/snapshot/snapshot_objects.h"

#include "client/snapshot/snapshot_scalars.h"
#include "client/snapshot/snapshot_values.h"
#include "client/snapshot/stored_values.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace treescan::client {

namespace {

constexpr std::string_view kRootName = "[Root]";
constexpr std::string_view kObjectClass = "Object Class";
// The ID of objects[0]; the others follow by index, so objects[5] has 0x01000006.
constexpr uint32_t kFirstObjectId = 0x01000001;

// A relative name is one typed component: TYPE=VALUE, with no "." in it.
void CheckRelativeName(const YamlNode& node) {
    std::string_view rdn = node.text;
    // Only the first "=" divides type from value: "CN=a=b" passes, "=a" and "CN=" do not. A "." is
    // refused because it separates the components of a full name.
    size_t equals = rdn.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == rdn.size() ||
        rdn.find('.') != std::string::npos)
        Fail(node.pos,
             "\"name\" expects one typed name component TYPE=VALUE, found " + Quoted(rdn));
}

// The position of the object's class list, each distinct list kept once. Objects mostly come
// in runs of one kind: a list spelled exactly as the last one read is taken without lookups.
uint32_t ReadClasses(LoadContext& context, const YamlNode& node) {
    // lastClassList is 0 at first, which is the list CreateRoot added, so there is a list to
    // compare with even for the first object. The reference to it must not be used after
    // ClassListOf, which may move the lists.
    static constexpr std::string_view kWhat = "\"class\"";
    const std::vector<std::string>& last =
        context.directory.classLists[context.lastClassList].names;
    std::vector<std::string_view>& classes = context.classNames;
    classes.clear();
    bool asLast = true;
    auto add = [&](const YamlNode& item) {
        std::string_view name = ExpectText(item, kWhat);
        size_t at = classes.size();
        // Holds only while every class so far has matched at its own place; after one difference
        // the rest are looked up in the schema.
        if (asLast && at < last.size() && last[at] == name) {
            classes.push_back(last[at]);
            return;
        }
        const ClassDef* cls = context.directory.schema.FindClass(name);
        if (!cls)
            Fail(item.pos, "unknown class " + Quoted(name));
        // The schema's spelling is kept, so lists that differ only in how the file spells a class
        // share one position.
        classes.push_back(cls->name);
        asLast = false;
    };
    if (node.kind != NodeKind::Sequence) {
        add(node);
    } else {
        while (!context.reader.AtCollectionEnd())
            add(context.reader.Next());
        if (classes.empty())
            Fail(node.pos, "\"class\" expects at least one class, found an empty list");
    }
    // The sizes matter too: after {User, Person, Top}, a list {User, Person} matches at each place
    // but is a different list.
    if (!asLast || classes.size() != last.size())
        context.lastClassList = ClassListOf(context, {classes.begin(), classes.end()});
    return context.lastClassList;
}

// The attribute a key names. Objects mostly give their attributes in the order of the object
// before: the attribute that followed the previous one last time is tried first, by exact
// spelling, which names it as surely as the index does.
const AttributeDef* AttributeOfKey(LoadContext& context, std::string_view key, size_t previous) {
    const Schema& schema = context.directory.schema;
    // One slot per attribute, and a last one for an object's first. If the object before gave
    // Surname and then Title, Surname's slot holds Title. Slots start at UINT32_MAX, which fails
    // the range test and leads to the lookup.
    uint32_t& next = context.attributeAfter[previous];
    if (next < schema.attributes.size() && schema.attributes[next].name == key)
        return &schema.attributes[next];
    const AttributeDef* def = schema.FindAttribute(key);
    if (def)
        next = static_cast<uint32_t>(def - schema.attributes.data());
    return def;
}

// Encodes the attributes of one object into the shared buffer, then moves them to the arena as one
// block. The buffer is reused from object to object, which works because attributes do not nest.
void ReadAttributes(LoadContext& context, const YamlNode& node, size_t object) {
    ExpectKind(node, NodeKind::Mapping, "\"attributes\"");
    const Schema& schema = context.directory.schema;
    std::vector<uint8_t>& storing = context.storing;
    storing.clear();
    // Pending names from here on belong to this object; earlier ones already have their slots.
    size_t firstName = context.objectNames.size();
    size_t previous = context.directory.schema.attributes.size(); // none yet
    while (!context.reader.AtCollectionEnd()) {
        YamlNode key = ReadKey(context.reader);
        const AttributeDef* def = AttributeOfKey(context, key.text, previous);
        if (!def)
            Fail(key.pos, "unknown attribute " + Quoted(key.text));
        if (NamesEqual(def->name, kObjectClass))
            Fail(key.pos, "\"Object Class\" is given by the object's \"class\", not under "
                          "\"attributes\"");
        size_t defIndex = static_cast<size_t>(def - schema.attributes.data());
        // Remembering the last object that gave each attribute finds repeats without a set to
        // clear for every object.
        size_t& usedBy = context.attributeUsedBy[defIndex];
        if (usedBy == object)
            Fail(key.pos, "attribute " + Quoted(def->name) + " is given twice");
        usedBy = object;
        previous = defIndex;
        // The number of values is known only after they are read, so EndAttribute is given it
        // together with where the attribute began.
        size_t begin = BeginAttribute(static_cast<uint32_t>(defIndex), storing);
        uint32_t count = StoreAttributeValues(context, defIndex, context.reader.Next());
        EndAttribute(begin, count, storing);
    }
    std::span<uint8_t> stored = context.directory.arena.Keep(storing);
    context.directory.objects[object].attributes = stored;
    // The buffer may move as it grows, so a slot is known by its offset until the bytes are in the
    // arena: offset 40 becomes stored.data() + 40.
    for (size_t i = firstName; i < context.objectNames.size(); ++i)
        context.objectNames[i].slot = stored.data() + context.objectNames[i].offset;
}

// The keys of an object, and how messages name them; [Root] takes a subset.
enum ObjectKey : size_t {
    kName,
    kClass,
    kModified,
    kPartitionRoot,
    kAudit,
    kAttributes,
    kChildren
};
// In the order of ObjectKey, as are the labels below: ReadObject casts a position in this table to
// the enum.
constexpr std::array<std::string_view, 7> kObjectKeys = {
    "name", "class", "modified", "partition_root", "audit", "attributes", "children"};
constexpr std::array<std::string_view, 7> kObjectKeyLabels = {
    "\"name\"",  "\"class\"",      "\"modified\"", "\"partition_root\"",
    "\"audit\"", "\"attributes\"", "\"children\""};

// Reads the value of one key of an object.
void ReadObjectKey(LoadContext& context, size_t object, ObjectKey key, int depth);

// Appends one object and, through ReadObjectKey, all those below it. The object is known by index
// throughout, since appending its children may move the list.
void ReadObject(LoadContext& context, const YamlNode& node, size_t parent, int depth) {
    static constexpr std::string_view kWhat = "an object";
    // Bounds the recursion as well as the tree. Objects directly under [Root] have depth 1, so
    // 1000 levels pass and the next one fails.
    if (depth > kMaxObjectDepth)
        Fail(node.pos,
             "objects are nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    ExpectKind(node, NodeKind::Mapping, kWhat);
    SnapshotModel& directory = context.directory;
    size_t index = directory.objects.size();
    Object object;
    object.parent = parent;
    // Appended before its keys are read, so that its children get higher indexes and its subtree
    // stays contiguous.
    directory.objects.push_back(object);
    // Stands in until the name is read, and keeps this list in step with the objects.
    context.objectNamePos.push_back(node.pos);
    KeySet given =
        ReadFields(context.reader, node, kObjectKeys, kWhat, [&](size_t key, const YamlNode&) {
            ReadObjectKey(context, index, static_cast<ObjectKey>(key), depth);
        });
    // Checked after all keys, which may come in any order: children can be read before their
    // parent's name, so full names wait for FinishObjects.
    RequireKey(given, kObjectKeys, kName, node, kWhat);
    RequireKey(given, kObjectKeys, kClass, node, kWhat);
}

void ReadObjectKey(LoadContext& context, size_t object, ObjectKey key, int depth) {
    YamlNode value = context.reader.Next();
    std::string_view what = kObjectKeyLabels[key];
    // Not to be used once a child has been read, as the list may have moved; the case for children
    // leaves it alone.
    Object& read = context.directory.objects[object];
    switch (key) {
    case kName:
        ExpectText(value, what);
        CheckRelativeName(value);
        read.rdn = context.names.Keep(value.text); // until its full name
        context.objectNamePos[object] = value.pos;
        break;
    case kClass:
        read.classes = ReadClasses(context, value);
        break;
    case kModified:
        read.modified = static_cast<int32_t>(ExpectTime(value, what));
        break;
    case kPartitionRoot:
        if (ExpectBool(value, what))
            read.flags |= DS_PARTITION_ROOT;
        break;
    case kAudit:
        read.audit = ExpectBool(value, what);
        break;
    case kAttributes:
        ReadAttributes(context, value, object);
        break;
    case kChildren:
        ExpectKind(value, NodeKind::Sequence, what);
        while (!context.reader.AtCollectionEnd())
            ReadObject(context, context.reader.Next(), object, depth + 1);
        break;
    }
}

void ResolveObjectNames(LoadContext& context) {
    SnapshotModel& directory = context.directory;
    // Runs when the index is complete, so a value may name an object that comes later in the file.
    // The name may take any form that Resolve accepts.
    for (const PendingObjectName& pending : context.objectNames) {
        size_t target = directory.Resolve(pending.name);
        if (target == NO_OBJECT)
            Fail(pending.pos, "no object is named " + Quoted(pending.name));
        FillObjectSlot(pending.slot, target);
    }
}

// Every object's children in one list, parent after parent, each in file order; and where
// each subtree ends (objects are in preorder: a subtree ends where its last child's does).
void LinkChildren(SnapshotModel& directory) {
    std::vector<Object>& objects = directory.objects;
    std::vector<size_t> start(objects.size() + 1, 0);
    // Counted one place further on, so that the running sum turns counts into the position where
    // each parent's children begin.
    for (size_t i = 1; i < objects.size(); ++i)
        ++start[objects[i].parent + 1];
    for (size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    // Every object but [Root] is a child once. The spans made below point into this list, so it
    // must not change size afterwards.
    directory.children.assign(objects.size() > 0 ? objects.size() - 1 : 0, 0);
    // A copy to advance while filling; start itself is still needed for the spans.
    std::vector<size_t> next(start.begin(), start.end() - 1);
    for (size_t i = 1; i < objects.size(); ++i)
        directory.children[next[objects[i].parent]++] = i;
    // Backwards, because a child has a higher index than its parent: its subtreeEnd is set before
    // the parent takes it over. In the example above object 1 ends at 4, as its last child, 3,
    // does.
    for (size_t i = objects.size(); i-- > 0;) {
        std::span<const ObjectId> children(directory.children.data() + start[i],
                                           start[i + 1] - start[i]);
        objects[i].children = children;
        objects[i].subtreeEnd = children.empty() ? i + 1 : objects[children.back()].subtreeEnd;
    }
}

std::string PosText(SourcePos pos) {
    return std::to_string(pos.line) + ":" + std::to_string(pos.column);
}

} // namespace

uint32_t ClassListOf(LoadContext& context, std::vector<std::string> classes) {
    std::vector<ClassList>& lists = context.directory.classLists;
    // The size before adding is the position the new list will get. Lists are only appended, so
    // positions handed out earlier stay valid.
    auto [entry, added] =
        context.classLists.try_emplace(std::move(classes), static_cast<uint32_t>(lists.size()));
    if (added)
        lists.push_back({entry->first, {}});
    return entry->second;
}

void CreateRoot(LoadContext& context) {
    SnapshotModel& directory = context.directory;
    Object root;
    root.rdn = root.fullName = kRootName;
    root.classes = ClassListOf(context, {"Top"});
    directory.objects.push_back(root);
    context.objectNamePos.push_back({1, 1});
    // NO_OBJECT stands for no object yet; 0 would make the first attributes of [Root] look
    // repeated.
    context.attributeUsedBy.assign(directory.schema.attributes.size(), NO_OBJECT);
    context.attributeLabels.assign(directory.schema.attributes.size(), std::string());
    context.attributeAfter.assign(directory.schema.attributes.size() + 1, UINT32_MAX);
}

void ReadRoot(LoadContext& context, const YamlNode& node) {
    static constexpr std::array<ObjectKey, 4> kRootKeys = {kClass, kModified, kAudit, kAttributes};
    static constexpr std::array<std::string_view, 4> kKeys = {
        kObjectKeys[kClass], kObjectKeys[kModified], kObjectKeys[kAudit], kObjectKeys[kAttributes]};
    context.objectNamePos[0] = node.pos;
    ReadFields(context.reader, node, kKeys, "the root", [&](size_t key, const YamlNode&) {
        // The key is a position in the root's shorter table, and kRootKeys turns it into the
        // ObjectKey that ReadObjectKey expects.
        context.rootClassGiven = context.rootClassGiven || kRootKeys[key] == kClass;
        ReadObjectKey(context, 0, kRootKeys[key], 0);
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
    // CreateRoot put down "Top" without consulting the schema. Here the class is checked and the
    // list is taken again in the schema's spelling.
    if (!context.rootClassGiven) {
        const ClassDef* top = schema.FindClass("Top");
        if (!top)
            Fail(context.objectNamePos[0], "class \"Top\", the class of [Root], is not defined");
        directory.objects[0].classes = ClassListOf(context, {top->name});
    }
    directory.objectIndex.Reserve(directory.objects.size());
    std::string fullName;
    for (size_t i = 0; i < directory.objects.size(); ++i) {
        Object& object = directory.objects[i];
        object.objectId = kFirstObjectId + static_cast<uint32_t>(i);
        // Appended in index order, which ObjectsOfClass relies on when it merges lists.
        directory.classLists[object.classes].objects.push_back(i);
        if (i == 0) {
            object.flags = DS_PARTITION_ROOT | DS_CONTAINER_ENTRY;
            object.partition = 0;
            directory.objectIndex.Insert(FoldedNameHash(object.fullName), 0);
            continue;
        }
        const Object& parent = directory.objects[object.parent];
        fullName = object.rdn;
        // [Root] is left out of full names: "O=Org" stays as it is, and "CN=Ann" below it becomes
        // "CN=Ann.O=Org".
        if (object.parent != 0)
            fullName.append(".").append(parent.fullName);
        if (fullName.size() > MAX_DN_CHARS)
            Fail(context.objectNamePos[i], "full name " + Quoted(fullName) + " is longer than " +
                                               std::to_string(MAX_DN_CHARS) + " characters");
        uint64_t hash = FoldedNameHash(fullName);
        // The index holds only [Root] and the objects before this one, so a match is the earlier
        // use of the name, whatever its case.
        size_t first = directory.FindFullName(fullName, hash);
        if (first != NO_OBJECT)
            Fail(context.objectNamePos[i], "duplicate name " + Quoted(fullName) +
                                               " (first given at " +
                                               PosText(context.objectNamePos[first]) + ")");
        // The relative name was kept in the load's own storage. It is the beginning of the full
        // name, so it becomes a view of the model's copy: the first 6 characters of
        // "CN=Ann.O=Org".
        object.fullName = directory.arena.Keep(fullName);
        object.rdn = object.fullName.substr(0, object.rdn.size());
        // Only now, as a lookup compares with the fullName of the object it finds.
        directory.objectIndex.Insert(hash, i);
        // The base class alone decides the container and alias flags; the other classes in the
        // list have no say.
        std::string_view base = directory.classLists[object.classes].names[0];
        if (schema.FindClass(base)->flags & DS_CONTAINER_CLASS)
            object.flags |= DS_CONTAINER_ENTRY;
        if (NamesEqual(base, "Alias"))
            object.flags |= DS_ALIAS_ENTRY;
        // The parent's partition is final by now, so the nearest root is inherited down the tree
        // without a search.
        object.partition = (object.flags & DS_PARTITION_ROOT) ? i : parent.partition;
    }
    LinkChildren(directory);
    ResolveObjectNames(context);
}

} // namespace treescan::client
