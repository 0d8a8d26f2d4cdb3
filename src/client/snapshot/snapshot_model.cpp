/*
 * Answers lookups on a loaded snapshot: names to object indexes, and objects to their attributes
 * and classes. A name is hashed without regard to case and found through objectIndex, which leads
 * back to the full names for the comparison. Attributes are decoded on demand from the bytes each
 * object holds in the arena, while "Object Class" is not stored there and is made up from the
 * object's class list.
 */
#include "client/snapshot/snapshot_model.h"

#include "client/snapshot/stored_values.h"

#include <algorithm>
#include <functional>

namespace treescan::client {

namespace {

constexpr std::string_view kObjectClass = "Object Class";

// Each loads an attribute in place of what attribute held, reusing its storage.
void LoadObjectClass(const SnapshotModel& model, size_t index, Attribute& attribute) {
    // A schema without this attribute still yields it, under the built-in name and syntax.
    const AttributeDef* def = model.schema.FindAttribute(kObjectClass);
    attribute.name.assign(def ? std::string_view(def->name) : kObjectClass);
    attribute.syntax = def ? def->syntax : SYN_CLASS_NAME;
    std::span<const std::string> classes = model.Classes(index);
    attribute.values.resize(classes.size());
    for (size_t i = 0; i < classes.size(); ++i) {
        // A value that already holds text keeps its string's storage; one left over from another
        // syntax is replaced.
        if (auto* held = std::get_if<TextValue>(&attribute.values[i]))
            held->text.assign(classes[i]);
        else
            attribute.values[i] = TextValue{classes[i]};
    }
}

void LoadStored(const SnapshotModel& model, const StoredAttribute& stored, Attribute& attribute) {
    // The stored record names its definition by position, so the schema's attributes must keep
    // their order while the model lives.
    const AttributeDef& def = model.schema.attributes[stored.definition];
    attribute.name.assign(def.name);
    attribute.syntax = def.syntax;
    LoadValues(model, def.syntax, stored, attribute.values);
}

} // namespace

size_t SnapshotModel::Resolve(std::string_view name) const {
    if (name.empty())
        return objects.empty() ? NO_OBJECT : 0;
    // Removed before the root is tested for, so "[Root]." also names the root.
    if (name.back() == '.')
        name.remove_suffix(1);
    if (NamesEqual(name, "[Root]"))
        return objects.empty() ? NO_OBJECT : 0;
    return FindFullName(name);
}

uint64_t FoldedNameHash(std::string_view name) {
    // Folding comes before hashing: names that NamesEqual takes as equal must also have equal
    // hashes.
    return std::hash<std::string_view>{}(FoldedKey(name));
}

size_t SnapshotModel::FindFullName(std::string_view name) const {
    return FindFullName(name, FoldedNameHash(name));
}

// hash must be the FoldedNameHash of name. Different names may share a hash, so each candidate's
// full name is compared too.
size_t SnapshotModel::FindFullName(std::string_view name, uint64_t hash) const {
    auto same = [&](size_t object) {
        std::string_view fullName = objects[object].fullName;
        return fullName == name || NamesEqual(fullName, name); // most names come as spelled
    };
    return objectIndex.Find(hash, same, NO_OBJECT);
}

const FileServer* SnapshotModel::ServerOfObject(size_t index) const {
    for (const FileServer& server : servers) {
        if (server.object == index)
            return &server;
    }
    return nullptr;
}

std::span<const std::string> SnapshotModel::Classes(size_t index) const {
    return classLists[objects[index].classes].names;
}

void SnapshotModel::LoadAttributes(size_t index, std::vector<Attribute>& attributes) const {
    size_t loaded = 0;
    // The attributes held before are loaded over, so that their storage serves again.
    auto next = [&]() -> Attribute& {
        // The reference returned is good only until the following call, which may grow the vector
        // and move its elements.
        if (loaded == attributes.size())
            attributes.emplace_back();
        return attributes[loaded++];
    };
    LoadObjectClass(*this, index, next());
    std::span<const uint8_t> stored = objects[index].attributes;
    StoredAttribute attribute;
    while (NextAttribute(stored, attribute))
        LoadStored(*this, attribute, next());
    // Drops what a larger object left behind: 5 attributes held and 3 loaded leaves 3.
    attributes.resize(loaded);
}

std::optional<Attribute> SnapshotModel::FindAttribute(size_t index, std::string_view name) const {
    Attribute found;
    if (NamesEqual(name, kObjectClass)) {
        LoadObjectClass(*this, index, found);
        return found;
    }
    std::span<const uint8_t> stored = objects[index].attributes;
    StoredAttribute attribute;
    while (NextAttribute(stored, attribute)) {
        // Names are compared through the definition, so only the values of the attribute asked for
        // are decoded.
        if (NamesEqual(schema.attributes[attribute.definition].name, name)) {
            LoadStored(*this, attribute, found);
            return found;
        }
    }
    return std::nullopt;
}

std::vector<ObjectId> SnapshotModel::ObjectsOfClass(std::string_view name) const {
    std::vector<ObjectId> found;
    for (const ClassList& list : classLists) {
        if (std::none_of(list.names.begin(), list.names.end(),
                         [&](const std::string& cls) { return NamesEqual(cls, name); }))
            continue;
        // Both runs are in ascending order and an object is in one list only, so merging gives
        // file order without duplicates: {1, 4} and {2, 7} become {1, 2, 4, 7}. The boundary is
        // kept as a count because the insertion may move the elements.
        size_t middle = found.size();
        found.insert(found.end(), list.objects.begin(), list.objects.end());
        std::inplace_merge(found.begin(), found.begin() + static_cast<ptrdiff_t>(middle),
                           found.end());
    }
    return found;
}

} // namespace treescan::client
