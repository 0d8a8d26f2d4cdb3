// Finding and obtaining the workstation's connections to the file server at a network address.
#include "client/ops/op_call.h"
#include "client/ops/op_guard.h"
#include "client/ops/state/connection_table.h"

#include "platform/client_sdk.h"

#include <optional>
#include <span>
#include <string_view>

using namespace treescan::client;

namespace {

// The File Server object at the address passed, kNoObject when none is (also when no address
// is passed), and its full name: the fault's server key of an operation on an address.
DSCCODE ObjectAtAddress(uint8_t transportType, uint32_t addressLength, const uint8_t* address,
                        ObjectId& object, ObjectInfo& info) {
    object = kNoObject;
    if (address == nullptr && addressLength != 0)
        return 0;
    Directory& directory = Served();
    if (DSCCODE code =
            directory.FileServerAt(transportType, std::span(address, addressLength), object))
        return code;
    return object == kNoObject ? 0 : directory.Info(object, info);
}

// The fault check of an operation on an address: it carries the full name of the File Server
// object there as its server.
DSCCODE CheckAddressCall(std::string_view op, ObjectId object, const ObjectInfo& info) {
    OpCall call(op);
    if (object != kNoObject)
        call.Server(info.fullName);
    return call.Check();
}

} // namespace

DSCCODE NetGetConnectionIDFromAddress(uint8_t transportType, uint32_t addressLength,
                                      const uint8_t* address, NetConnHandle* conn) {
    return Guarded([&]() -> DSCCODE {
        ObjectId object = kNoObject;
        ObjectInfo info;
        if (DSCCODE code = ObjectAtAddress(transportType, addressLength, address, object, info))
            return code;
        if (DSCCODE code = CheckAddressCall("NetGetConnectionIDFromAddress", object, info))
            return code;
        if (conn == nullptr || (address == nullptr && addressLength != 0))
            return ERR_NULL_POINTER;
        std::optional<ServerId> server;
        if (object != kNoObject) {
            if (DSCCODE code = Served().ServerOfObject(object, server))
                return code;
        }
        const Connection* connection = server ? ConnectionToServer(*server) : nullptr;
        if (connection == nullptr)
            return INVALID_CONNECTION;
        *conn = connection->handle;
        return 0;
    });
}

DSCCODE DSGetConnectionSlot(uint8_t connType, uint8_t transportType, uint32_t addressLength,
                            const uint8_t* address, NetConnHandle* conn) {
    return Guarded([&]() -> DSCCODE {
        ObjectId object = kNoObject;
        ObjectInfo info;
        if (DSCCODE code = ObjectAtAddress(transportType, addressLength, address, object, info))
            return code;
        if (DSCCODE code = CheckAddressCall("DSGetConnectionSlot", object, info))
            return code;
        if (connType != NET_CONNECTION_TYPE_NEW)
            return INVALID_PARAMETER;
        if (conn == nullptr || (address == nullptr && addressLength != 0))
            return ERR_NULL_POINTER;
        if (object == kNoObject)
            return NO_CONNECTION_TO_SERVER;
        std::optional<ServerId> server;
        if (DSCCODE code = Served().ServerOfObject(object, server))
            return code;
        if (!server)
            return ERR_TRANSPORT_FAILURE;
        std::optional<NetConnHandle> handle = OpenConnection(*server);
        if (!handle)
            return ERR_NOT_ENOUGH_MEMORY;
        *conn = *handle;
        return 0;
    });
}
