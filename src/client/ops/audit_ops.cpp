// Container auditing: which server is asked about an object, and the audit status it gives.
#include "client/connection_table.h"
#include "client/ops/op_support.h"

#include "platform/client_sdk.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>

using namespace treescan::client;

namespace {

constexpr uint32_t kFirstObjectId = 0x01000001;

// For every partition root, the first server in file order that holds a replica of it other
// than a subreference.
std::unordered_map<size_t, size_t> BuildAuditServerIndex(const Directory& directory) {
    std::unordered_map<size_t, size_t> index;
    for (size_t server = 0; server < directory.servers.size(); ++server) {
        for (const PartitionReplica& replica : directory.servers[server].partitions) {
            if (replica.type == RT_SUBREF)
                continue;
            size_t root = directory.Resolve(replica.root);
            if (root != NO_OBJECT)
                index.emplace(root, server);
        }
    }
    return index;
}

// The server asked about objects[object], if any holds its partition.
std::optional<size_t> AuditServerOf(size_t object) {
    ClientState& state = State();
    if (!state.auditServerOfPartition)
        state.auditServerOfPartition = BuildAuditServerIndex(state.directory);
    auto found = state.auditServerOfPartition->find(state.directory.objects[object].partition);
    if (found == state.auditServerOfPartition->end())
        return std::nullopt;
    return found->second;
}

// The object of an object ID, or NO_OBJECT.
size_t ObjectOfId(uint32_t objectId) {
    const std::vector<Object>& objects = State().directory.objects;
    size_t index = static_cast<size_t>(objectId - kFirstObjectId);
    if (objectId < kFirstObjectId || index >= objects.size() || objects[index].objectId != objectId)
        return NO_OBJECT;
    return index;
}

} // namespace

DSCCODE DSAuditGetObjectID(DSContextHandle context, const char* objectName, NetConnHandle* conn,
                           uint32_t* objectID) {
    const Directory& directory = State().directory;
    size_t object = objectName != nullptr ? directory.Resolve(objectName) : NO_OBJECT;
    std::optional<size_t> server;
    if (object != NO_OBJECT)
        server = AuditServerOf(object);

    FaultCall call = ObjectCall("DSAuditGetObjectID", objectName);
    if (server)
        call.server = directory.servers[*server].name;
    if (auto fault = InjectedFault(call))
        return *fault;

    if (FindContext(context) == nullptr)
        return ERR_BAD_CONTEXT;
    if (objectName == nullptr || conn == nullptr || objectID == nullptr)
        return ERR_NULL_POINTER;
    if (object == NO_OBJECT)
        return ERR_NO_SUCH_ENTRY;
    if (!server)
        return ERR_NO_REFERRALS;
    std::optional<NetConnHandle> handle;
    if (const Connection* existing = ConnectionToServer(*server))
        handle = existing->handle;
    else
        handle = OpenConnection(*server);
    if (!handle)
        return ERR_NOT_ENOUGH_MEMORY;
    *conn = *handle;
    *objectID = directory.objects[object].objectId;
    return 0;
}

DSCCODE DSGetContainerAuditStats(NetConnHandle conn, uint32_t objectID,
                                 NetContainerAuditStatus* status, uint16_t statusSize) {
    const Directory& directory = State().directory;
    const Server* server = ServerOfConnection(conn);
    size_t object = ObjectOfId(objectID);

    FaultCall call;
    call.op = "DSGetContainerAuditStats";
    if (object != NO_OBJECT)
        call.object = directory.objects[object].fullName;
    if (server != nullptr)
        call.server = server->name;
    if (auto fault = InjectedFault(call))
        return *fault;

    if (server == nullptr)
        return INVALID_CONNECTION;
    if (status == nullptr)
        return ERR_NULL_POINTER;
    if (object == NO_OBJECT)
        return ERR_NO_SUCH_ENTRY;
    NetContainerAuditStatus record{};
    record.auditingEnabledFlag = directory.objects[object].audit ? 1 : 0;
    // A caller that gives a smaller size gets the part of the record that fits.
    std::memcpy(status, &record, std::min<size_t>(statusSize, sizeof record));
    return 0;
}
