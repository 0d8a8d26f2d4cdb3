// Finding and obtaining the workstation's connections to the file server at a network address.
#include "client/connection_table.h"

#include "platform/client_sdk.h"

#include <optional>
#include <span>
#include <string_view>

using namespace treescan::client;

namespace {

// The File Server object at the address passed, or NO_OBJECT (also when no address is passed).
size_t ObjectAtAddress(uint8_t transportType, uint32_t addressLength, const uint8_t* address) {
    if (address == nullptr && addressLength != 0)
        return NO_OBJECT;
    return FileServerObjectAt(transportType, std::span(address, addressLength));
}

// The fault check of an operation on an address: it carries the full name of the File Server
// object there as its server.
std::optional<DSCCODE> AddressFault(std::string_view op, size_t object) {
    FaultCall call;
    call.op = op;
    if (object != NO_OBJECT)
        call.server = State().directory.objects[object].fullName;
    return InjectedFault(call);
}

} // namespace

DSCCODE NetGetConnectionIDFromAddress(uint8_t transportType, uint32_t addressLength,
                                      const uint8_t* address, NetConnHandle* conn) {
    size_t object = ObjectAtAddress(transportType, addressLength, address);
    if (auto fault = AddressFault("NetGetConnectionIDFromAddress", object))
        return *fault;
    if (conn == nullptr || (address == nullptr && addressLength != 0))
        return ERR_NULL_POINTER;
    const Server* server = object == NO_OBJECT ? nullptr : State().directory.ServerOfObject(object);
    const Connection* connection = server ? ConnectionToServer(ServerIndex(*server)) : nullptr;
    if (connection == nullptr)
        return INVALID_CONNECTION;
    *conn = connection->handle;
    return 0;
}

DSCCODE DSGetConnectionSlot(uint8_t connType, uint8_t transportType, uint32_t addressLength,
                            const uint8_t* address, NetConnHandle* conn) {
    size_t object = ObjectAtAddress(transportType, addressLength, address);
    if (auto fault = AddressFault("DSGetConnectionSlot", object))
        return *fault;
    if (connType != NET_CONNECTION_TYPE_NEW)
        return INVALID_PARAMETER;
    if (conn == nullptr || (address == nullptr && addressLength != 0))
        return ERR_NULL_POINTER;
    if (object == NO_OBJECT)
        return NO_CONNECTION_TO_SERVER;
    const Server* server = State().directory.ServerOfObject(object);
    if (server == nullptr)
        return ERR_TRANSPORT_FAILURE;
    std::optional<NetConnHandle> handle = OpenConnection(ServerIndex(*server));
    if (!handle)
        return ERR_NOT_ENOUGH_MEMORY;
    *conn = *handle;
    return 0;
}
