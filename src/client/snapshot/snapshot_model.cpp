#include "client/snapshot/snapshot_model.h"

#include <functional>

namespace treescan::client {

const Attribute* Object::FindAttribute(std::string_view name) const {
    for (const Attribute& attribute : attributes) {
        if (NamesEqual(attribute.name, name))
            return &attribute;
    }
    return nullptr;
}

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
    auto [first, last] = objectIndex.equal_range(FoldedNameHash(name));
    for (auto entry = first; entry != last; ++entry) {
        const std::string& fullName = objects[entry->second].fullName;
        if (fullName == name || NamesEqual(fullName, name)) // most names come as spelled
            return entry->second;
    }
    return NO_OBJECT;
}

const FileServer* SnapshotModel::ServerOfObject(size_t index) const {
    for (const FileServer& server : servers) {
        if (server.object == index)
            return &server;
    }
    return nullptr;
}

} // namespace treescan::client
