// Container auditing: which server is asked about an object, and the audit status it gives.
#include "client/ops/omission_ops.h"
#include "client/ops/op_call.h"
#include "client/ops/op_guard.h"
#include "client/ops/state/connection_table.h"

#include "platform/client_sdk.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

using namespace treescan::client;

namespace {

// For every partition root, the first server in file order that holds a replica of it other
// than a subreference.
DSCCODE BuildAuditServerIndex(Directory& directory, std::unordered_map<ObjectId, ServerId>& index) {
    std::span<const FileServer> servers;
    if (DSCCODE code = directory.FileServers(servers))
        return code;
    for (ServerId server = 0; server < servers.size(); ++server) {
        for (const PartitionReplica& replica : servers[server].partitions) {
            // A subreference does not make its server a candidate, so a partition known only
            // through subreferences stays out of the index.
            if (replica.type == RT_SUBREF)
                continue;
            ObjectId root = kNoObject;
            if (DSCCODE code = directory.Resolve(replica.root, root))
                return code;
            // emplace leaves an existing key alone, which is what makes the first server win: if
            // servers 2 and 5 both hold a root, the entry stays at 2. A root that resolves to no
            // object is skipped without an error.
            if (root != kNoObject)
                index.emplace(root, server);
        }
    }
    return 0;
}

// The server asked about the containers of a partition, if any holds it.
DSCCODE AuditServerOf(Directory& directory, ObjectId partition, std::optional<ServerId>& server) {
    ClientState& state = State();
    // Built on first need and then kept in the client state. The index is filled in a local and
    // moved in only when complete, so a failed build leaves the state unset and the next call
    // tries again.
    if (!state.auditServerOfPartition) {
        std::unordered_map<ObjectId, ServerId> index;
        if (DSCCODE code = BuildAuditServerIndex(directory, index))
            return code;
        state.auditServerOfPartition = std::move(index);
    }
    auto found = state.auditServerOfPartition->find(partition);
    // A partition missing from the index is no error here: server stays empty, and
    // DSAuditGetObjectID turns that into ERR_NO_REFERRALS.
    if (found != state.auditServerOfPartition->end())
        server = found->second;
    return 0;
}

} // namespace

// Looks everything up first, because the check that follows carries the object's name and its
// server; only then are the results judged and the outputs written. A call that fails leaves conn
// and objectID untouched.
DSCCODE DSAuditGetObjectID(DSContextHandle context, const char* objectName, NetConnHandle* conn,
                           uint32_t* objectID) {
    return Guarded([&]() -> DSCCODE {
        Directory& directory = Served();
        ObjectId object = kNoObject;
        if (objectName != nullptr) {
            // An unknown name leaves object at kNoObject and goes on, so the check below still
            // runs and its code comes before ERR_NO_SUCH_ENTRY.
            if (DSCCODE code = directory.Resolve(objectName, object))
                return code;
        }
        std::optional<ServerId> server;
        std::span<const FileServer> servers;
        ObjectInfo info;
        AuditAnswer audit;
        if (object != kNoObject) {
            if (DSCCODE code = directory.Info(object, info))
                return code;
            if (DSCCODE code = directory.PublishesAudit(info.partition, audit))
                return code;
            // A server named by the audit answer takes precedence; the index is consulted only
            // when there is none.
            if (audit.server)
                server = audit.server;
            else if (DSCCODE code = AuditServerOf(directory, info.partition, server))
                return code;
            if (DSCCODE code = directory.FileServers(servers))
                return code;
        }

        OpCall call("DSAuditGetObjectID");
        call.Object(objectName);
        // server can be set only on the path that also filled servers, so the subscript has a list
        // to work on.
        if (server)
            call.Server(std::string_view(servers[*server].name));
        if (DSCCODE code =
                call.InContext(context)
                    .Pointers(objectName != nullptr && conn != nullptr && objectID != nullptr)
                    .Check())
            return code;
        if (object == kNoObject)
            return ERR_NO_SUCH_ENTRY;
        // Placed after the check, so a call that the check ends records no omission.
        if (audit.unpublished) {
            // The report lacks this container's audit status: counted under its server.
            RecordOmission(audit.unpublished->place, audit.unpublished->reason, 1);
            return ERR_NO_REFERRALS;
        }
        if (!server)
            return ERR_NO_REFERRALS;
        std::optional<NetConnHandle> handle;
        // A connection that already exists to the server is reused; a new one is opened only when
        // there is none.
        if (const Connection* existing = ConnectionToServer(*server))
            handle = existing->handle;
        else
            handle = OpenConnection(*server);
        if (!handle)
            return ERR_NOT_ENOUGH_MEMORY;
        *conn = *handle;
        *objectID = info.objectNumber;
        return 0;
    });
}

DSCCODE DSGetContainerAuditStats(NetConnHandle conn, uint32_t objectID,
                                 NetContainerAuditStatus* status, uint16_t statusSize) {
    return Guarded([&]() -> DSCCODE {
        Directory& directory = Served();
        ObjectId object = kNoObject;
        // The number is the one DSAuditGetObjectID hands out as objectID. One that matches no
        // object is reported only after the check, as with names above.
        if (DSCCODE code = directory.ObjectOfNumber(objectID, object))
            return code;
        ObjectInfo info;
        if (object != kNoObject) {
            if (DSCCODE code = directory.Info(object, info))
                return code;
        }

        OpCall call("DSGetContainerAuditStats");
        if (object != kNoObject)
            call.Object(info.fullName);
        if (DSCCODE code = call.OverConnection(conn).Pointers(status != nullptr).Check())
            return code;
        if (object == kNoObject)
            return ERR_NO_SUCH_ENTRY;
        // Value initialization clears the whole record, so the fields not set here reach the
        // caller as zero.
        NetContainerAuditStatus record{};
        record.auditingEnabledFlag = info.audited ? 1 : 0;
        // A caller that gives a smaller size gets the part of the record that fits.
        std::memcpy(status, &record, std::min<size_t>(statusSize, sizeof record));
        return 0;
    });
}
