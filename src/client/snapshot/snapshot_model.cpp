#include "client/snapshot/snapshot_model.h"

#include "client/snapshot/stored_values.h"

#include <algorithm>
#include <functional>

namespace treescan::client {

namespace {

constexpr std::string_view kObjectClass = "Object Class";

Attribute ObjectClassOf(const SnapshotModel& model, size_t index) {
    const AttributeDef* def = model.schema.FindAttribute(kObjectClass);
    Attribute attribute{
        def ? def->name : std::string(kObjectClass), def ? def->syntax : SYN_CLASS_NAME, {}};
    std::span<const std::string> classes = model.Classes(index);
    attribute.values.reserve(classes.size());
    for (const std::string& name : classes)
        attribute.values.push_back(TextValue{name});
    return attribute;
}

Attribute Loaded(const SnapshotModel& model, const StoredAttribute& stored) {
    const AttributeDef& def = model.schema.attributes[stored.definition];
    return {def.name, def.syntax, LoadValues(model, def.syntax, stored)};
}

} // namespace

size_t SnapshotModel::Resolve(std::string_view name) const {
    if (name.empty())
        return objects.empty() ? NO_OBJECT : 0;
    if (name.back() == '.')
        name.remove_suffix(1);
    if (NamesEqual(name, "[Root]"))
        return objects.empty() ? NO_OBJECT : 0;
    return FindFullName(name);
}

uint64_t FoldedNameHash(std::string_view name) {
    return std::hash<std::string_view>{}(FoldedKey(name));
}

size_t SnapshotModel::FindFullName(std::string_view name) const {
    return FindFullName(name, FoldedNameHash(name));
}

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
    attributes.clear();
    attributes.push_back(ObjectClassOf(*this, index));
    std::span<const uint8_t> stored = objects[index].attributes;
    StoredAttribute attribute;
    while (NextAttribute(stored, attribute))
        attributes.push_back(Loaded(*this, attribute));
}

std::optional<Attribute> SnapshotModel::FindAttribute(size_t index, std::string_view name) const {
    if (NamesEqual(name, kObjectClass))
        return ObjectClassOf(*this, index);
    std::span<const uint8_t> stored = objects[index].attributes;
    StoredAttribute attribute;
    while (NextAttribute(stored, attribute)) {
        if (NamesEqual(schema.attributes[attribute.definition].name, name))
            return Loaded(*this, attribute);
    }
    return std::nullopt;
}

std::vector<ObjectId> SnapshotModel::ObjectsOfClass(std::string_view name) const {
    std::vector<ObjectId> found;
    for (const ClassList& list : classLists) {
        if (std::none_of(list.names.begin(), list.names.end(),
                         [&](const std::string& cls) { return NamesEqual(cls, name); }))
            continue;
        size_t middle = found.size();
        found.insert(found.end(), list.objects.begin(), list.objects.end());
        std::inplace_merge(found.begin(), found.begin() + static_cast<ptrdiff_t>(middle),
                           found.end());
    }
    return found;
}

} // namespace treescan::client
