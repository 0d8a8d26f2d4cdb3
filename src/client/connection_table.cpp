#include "client/connection_table.h"

#include <limits>
#include <string>
#include <unordered_map>
#include <variant>

namespace treescan::client {

namespace {

constexpr std::string_view kFileServerClass = "File Server";
constexpr std::string_view kNetworkAddress = "Network Address";

// The key of an address: the low 8 bits of its type, then its bytes.
std::string AddressKey(uint8_t transportType, std::span<const uint8_t> address) {
    std::string key(1, static_cast<char>(transportType));
    key.append(address.begin(), address.end());
    return key;
}

bool IsFileServer(const Object& object) {
    for (const std::string& cls : object.classes) {
        if (NamesEqual(cls, kFileServerClass))
            return true;
    }
    return false;
}

// Where every File Server object answers; the first object in file order wins an address that
// several objects give.
std::unordered_map<std::string, size_t> BuildAddressIndex(const Directory& directory) {
    std::unordered_map<std::string, size_t> index;
    for (size_t i = 0; i < directory.objects.size(); ++i) {
        const Object& object = directory.objects[i];
        if (!IsFileServer(object))
            continue;
        const Attribute* attribute = object.FindAttribute(kNetworkAddress);
        if (attribute == nullptr || attribute->values.empty())
            continue;
        const auto* address = std::get_if<NetAddressValue>(&attribute->values.front());
        if (address == nullptr)
            continue;
        index.emplace(AddressKey(static_cast<uint8_t>(address->type), address->bytes), i);
    }
    return index;
}

} // namespace

size_t FileServerObjectAt(uint8_t transportType, std::span<const uint8_t> address) {
    ClientState& state = State();
    if (!state.fileServerAtAddress)
        state.fileServerAtAddress = BuildAddressIndex(state.directory);
    auto found = state.fileServerAtAddress->find(AddressKey(transportType, address));
    return found == state.fileServerAtAddress->end() ? NO_OBJECT : found->second;
}

const Connection* FindConnection(NetConnHandle handle) {
    // Handles are handed out in order from 1, so a handle's connection stands at handle - 1.
    const std::vector<Connection>& connections = State().connections;
    if (handle == 0 || handle > connections.size())
        return nullptr;
    const Connection& connection = connections[handle - 1];
    return connection.handle == handle ? &connection : nullptr;
}

const Server* ServerOfConnection(NetConnHandle handle) {
    const Connection* connection = FindConnection(handle);
    const std::vector<Server>& servers = State().directory.servers;
    if (connection == nullptr || connection->server >= servers.size())
        return nullptr;
    return &servers[connection->server];
}

size_t ServerIndex(const Server& server) {
    return static_cast<size_t>(&server - State().directory.servers.data());
}

const Connection* ConnectionToServer(size_t server) {
    for (const Connection& connection : State().connections) {
        if (connection.server == server)
            return &connection;
    }
    return nullptr;
}

std::optional<NetConnHandle> OpenConnection(size_t server) {
    std::vector<Connection>& connections = State().connections;
    if (connections.size() >= std::numeric_limits<NetConnHandle>::max())
        return std::nullopt;
    NetConnHandle handle = static_cast<NetConnHandle>(connections.size() + 1);
    connections.push_back({handle, server});
    return handle;
}

} // namespace treescan::client
