#include "client/snapshot/snapshot_model.h"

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
    auto found = objectIndex.find(FoldedKey(name));
    return found == objectIndex.end() ? NO_OBJECT : found->second;
}

const FileServer* SnapshotModel::ServerOfObject(size_t index) const {
    for (const FileServer& server : servers) {
        if (server.object == index)
            return &server;
    }
    return nullptr;
}

} // namespace treescan::client
