#include "client/ops/state/connection_table.h"

#include <limits>
#include <span>

namespace treescan::client {

const Connection* FindConnection(NetConnHandle handle) {
    // Handles are handed out in order from 1, so a handle's connection stands at handle - 1.
    const std::vector<Connection>& connections = State().connections;
    if (handle == 0 || handle > connections.size())
        return nullptr;
    const Connection& connection = connections[handle - 1];
    return connection.handle == handle ? &connection : nullptr;
}

DSCCODE ServerOfConnection(NetConnHandle handle, const FileServer*& server) {
    server = nullptr;
    const Connection* connection = FindConnection(handle);
    if (connection == nullptr)
        return 0;
    std::span<const FileServer> servers;
    if (DSCCODE code = Served().FileServers(servers))
        return code;
    if (connection->server < servers.size())
        server = &servers[connection->server];
    return 0;
}

const Connection* ConnectionToServer(ServerId server) {
    for (const Connection& connection : State().connections) {
        if (connection.server == server)
            return &connection;
    }
    return nullptr;
}

std::optional<NetConnHandle> OpenConnection(ServerId server) {
    std::vector<Connection>& connections = State().connections;
    if (connections.size() >= std::numeric_limits<NetConnHandle>::max())
        return std::nullopt;
    NetConnHandle handle = static_cast<NetConnHandle>(connections.size() + 1);
    connections.push_back({handle, server});
    return handle;
}

} // namespace treescan::client
