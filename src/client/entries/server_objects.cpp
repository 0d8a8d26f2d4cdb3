/*
 * Turns the source servers into a list of File Server objects once, at construction, and answers
 * every later lookup from that list. Ids and places in the list correspond, so Describe finds its
 * server by subtracting kFirstId. Match needs no server at all, because the one attribute it knows
 * has the same value for each of them.
 */
#include "client/entries/server_objects.h"

#include <algorithm>
#include <variant>

namespace treescan::client::entries {

namespace {

const std::string kFileServerClass[] = {"File Server"};

} // namespace

ServerObjects::ServerObjects(std::span<const SourceServer> servers, const NameMapper& names) {
    for (const SourceServer& server : servers) {
        FileServer served;
        served.name = server.name;
        // Taken before the push below, so the first server gets kFirstId itself and the third
        // kFirstId + 2.
        served.object = kFirstId + servers_.size();
        served.connected = true;
        for (const HeldContext& context : server.contexts) {
            std::string root;
            // A context outside the tree reported (another base) is no partition of it.
            if (names.ToFullName(context.dn, root) == 0 && !root.empty())
                served.partitions.push_back({std::move(root), context.type});
        }
        servers_.push_back(std::move(served));
    }
}

ObjectId ServerObjects::Named(std::string_view name) const {
    auto found = std::ranges::find_if(
        servers_, [&](const FileServer& server) { return NamesEqual(server.name, name); });
    return found == servers_.end() ? kNoObject : found->object;
}

void ServerObjects::Describe(ObjectId object, ObjectInfo& info) const {
    const FileServer& server = servers_[object - kFirstId];
    info = ObjectInfo{};
    info.rdn = server.name;
    info.fullName = server.name;
    info.classes = kFileServerClass;
}

bool ServerObjects::Match(const FilterNode& filter) {
    switch (filter.kind) {
    case FilterNode::Kind::Equals: {
        const std::string* value = std::get_if<std::string>(&filter.value);
        return NamesEqual(filter.attribute, "Object Class") && value &&
               NamesEqual(*value, kFileServerClass[0]);
    }
    case FilterNode::Kind::Present:
        return NamesEqual(filter.attribute, "Object Class");
    case FilterNode::Kind::And:
        // With no operands, And matches and Or does not, as all_of and any_of define it for an
        // empty range; Not without an operand is refused explicitly.
        return std::ranges::all_of(filter.operands, Match);
    case FilterNode::Kind::Or:
        return std::ranges::any_of(filter.operands, Match);
    case FilterNode::Kind::Not:
        return !filter.operands.empty() && !Match(filter.operands.front());
    }
    // A kind not handled above does not match, so a Not around it does.
    return false;
}

} // namespace treescan::client::entries
