// Listing the partitions a file server holds replicas of.
#include "client/ops/op_call.h"
#include "client/ops/op_guard.h"
#include "client/ops/op_portion.h"
#include "client/ops/op_support.h"
#include "client/ops/state/client_state.h"

using namespace treescan::client;

namespace {

// The server of a File Server object's name: -601 for a name that does not resolve or is not a
// File Server, -625 for a server that is down (no entry under servers).
DSCCODE FindServer(Directory& directory, const char* name, ServerId& server) {
    ObjectId object = kNoObject;
    if (DSCCODE code = ResolveExisting(directory, name, object))
        return code;
    ObjectInfo info;
    if (DSCCODE code = directory.Info(object, info))
        return code;
    // The emptiness test has to come first, as front() on an empty list is undefined. Only the
    // first class in the list is compared, so a match further down does not count.
    if (info.classes.empty() || !NamesEqual(info.classes.front(), "File Server"))
        return ERR_NO_SUCH_ENTRY;
    std::optional<ServerId> found;
    if (DSCCODE code = directory.ServerOfObject(object, found))
        return code;
    if (!found)
        return ERR_TRANSPORT_FAILURE;
    server = *found;
    return 0;
}

// One portion: the server's name, then its partitions from state.next on, as many as fit.
DSCCODE FillPartitions(Directory& directory, PartitionIteration& state, Buf_T& out, bool& done) {
    std::span<const FileServer> servers;
    if (DSCCODE code = directory.FileServers(servers))
        return code;
    // The position FindServer stored selects the entry, while the span itself is asked for again
    // on every portion.
    const FileServer& server = servers[state.server];
    ObjectInfo info;
    if (DSCCODE code = directory.Info(server.object, info))
        return code;
    // The name goes into every portion, not just the first, so DSGetServerName can be called on
    // each result before its entries are taken.
    auto writer = StartContent(out, BufferContent::Partitions, 0);
    if (!writer || !writer->PutText(info.fullName))
        return ERR_INSUFFICIENT_BUFFER;
    uint32_t count = 0;
    // state.next moves on only after an entry is put whole. With 5 partitions of which 3 fit, the
    // first portion ends with count 3 and next 3, and the following one starts at index 3 and puts
    // the last 2.
    for (; state.next < server.partitions.size(); ++state.next, ++count) {
        const PartitionReplica& replica = server.partitions[state.next];
        // Marks where the entry begins, so that a root whose type no longer fits is cut off again
        // and no half entry stays in the result.
        size_t start = writer->Size();
        if (!writer->PutText(replica.root) || !writer->PutU32(replica.type)) {
            writer->Truncate(start);
            // A portion without a single entry would leave state.next where it was, and the caller
            // would repeat the call without end. A server with no partitions never enters the loop
            // and gives a valid result with count 0.
            if (count == 0)
                return ERR_INSUFFICIENT_BUFFER;
            break;
        }
    }
    done = state.next == server.partitions.size();
    FinishContent(out, *writer, count);
    return 0;
}

} // namespace

DSCCODE DSListPartitions(DSContextHandle context, int32_t* iterationHandle, const char* server,
                         Buf_T* partitions) {
    return Guarded([&]() -> DSCCODE {
        if (DSCCODE code = OpCall("DSListPartitions")
                               .Server(server)
                               .InContext(context)
                               .Pointers(iterationHandle && server)
                               .Check())
            return code;
        Buf_T* out = nullptr;
        if (DSCCODE code = OpenOutput(partitions, out))
            return code;
        Directory& directory = Served();
        ObjectId named = kNoObject;
        std::span<const FileServer> servers;
        if (DSCCODE code = directory.Resolve(server, named))
            return code;
        if (DSCCODE code = directory.FileServers(servers))
            return code;
        // The first callback sets up a new iteration, the second tests whether a stored one
        // belongs to this call, and the third writes the portion into out.
        return ServePortion<PartitionIteration>(
            iterationHandle,
            [&](PartitionIteration& state) {
                // FindServer sets only state.server, so the reset is what puts next back to its
                // initial value.
                state = PartitionIteration{};
                return FindServer(directory, server, state.server);
            },
            [&](const PartitionIteration& stored) {
                // Compares objects, not the text of the name passed.
                return servers[stored.server].object == named;
            },
            [&](PartitionIteration& state, bool& done) {
                return FillPartitions(directory, state, *out, done);
            });
    });
}

DSCCODE DSGetServerName(DSContextHandle context, Buf_T* buf, char* serverName,
                        uint32_t* partitionCount) {
    return Guarded([&]() -> DSCCODE {
        OpenedResult result;
        if (DSCCODE code = OpenResult("DSGetServerName", context, serverName && partitionCount, buf,
                                      {BufferContent::Partitions}, result))
            return code;
        ResultCursor& cursor = result.cursor;
        // The name is taken once per result; a second call gets ERR_BAD_VERB.
        if (cursor.headTaken)
            return ERR_BAD_VERB;
        ByteReader reader = result.Reader();
        auto name = reader.Text();
        if (!name)
            return ERR_BUFFER_EMPTY;
        // A failed copy returns before the count, headTaken and the reading position change.
        if (DSCCODE code = CopyOut(*name, serverName, kNameBytes))
            return code;
        *partitionCount = result.header.count;
        cursor.headTaken = true;
        result.Commit(reader);
        return 0;
    });
}

DSCCODE DSGetPartitionInfo(DSContextHandle context, Buf_T* buf, char* partitionName,
                           uint32_t* replicaType) {
    return Guarded([&]() -> DSCCODE {
        OpenedResult result;
        if (DSCCODE code = OpenResult("DSGetPartitionInfo", context, partitionName && replicaType,
                                      buf, {BufferContent::Partitions}, result))
            return code;
        ResultCursor& cursor = result.cursor;
        // The server's name lies ahead of the entries, so DSGetServerName must have moved the
        // position past it.
        if (!cursor.headTaken)
            return ERR_BAD_VERB;
        if (cursor.entriesLeft == 0)
            return ERR_BUFFER_EMPTY;
        ByteReader reader = result.Reader();
        // Read in the order FillPartitions puts them: root, then type.
        auto root = reader.Text();
        auto type = reader.U32();
        if (!root || !type)
            return ERR_BUFFER_EMPTY;
        if (DSCCODE code = CopyOut(*root, partitionName, kNameBytes))
            return code;
        *replicaType = *type;
        // Counted down only after both outputs are set; at 0 the next call returns
        // ERR_BUFFER_EMPTY.
        --cursor.entriesLeft;
        result.Commit(reader);
        return 0;
    });
}
