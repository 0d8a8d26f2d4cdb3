// Listing the partitions a file server holds replicas of.
#include "client/client_state.h"
#include "client/ops/op_support.h"

using namespace treescan::client;

namespace {

// The server of a File Server object's name: -601 for a name that does not resolve or is not a
// File Server, -625 for a server that is down (no entry under servers).
DSCCODE FindServer(const Directory& directory, const char* name, size_t& server) {
    size_t object = directory.Resolve(name);
    if (object == NO_OBJECT)
        return ERR_NO_SUCH_ENTRY;
    const std::vector<std::string>& classes = directory.objects[object].classes;
    if (classes.empty() || !NamesEqual(classes.front(), "File Server"))
        return ERR_NO_SUCH_ENTRY;
    const Server* found = directory.ServerOfObject(object);
    if (!found)
        return ERR_TRANSPORT_FAILURE;
    server = static_cast<size_t>(found - directory.servers.data());
    return 0;
}

// One portion: the server's name, then its partitions from state.next on, as many as fit.
DSCCODE FillPartitions(const Directory& directory, PartitionIteration& state, Buf_T& out,
                       bool& done) {
    const Server& server = directory.servers[state.server];
    auto writer = StartContent(out, BufferContent::Partitions, 0);
    if (!writer || !writer->PutText(directory.objects[server.object].fullName))
        return ERR_INSUFFICIENT_BUFFER;
    uint32_t count = 0;
    for (; state.next < server.partitions.size(); ++state.next, ++count) {
        const PartitionReplica& replica = server.partitions[state.next];
        size_t start = writer->Size();
        if (!writer->PutText(replica.root) || !writer->PutU32(replica.type)) {
            writer->Truncate(start);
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
    FaultCall call;
    call.op = "DSListPartitions";
    call.server = KeyOf(server);
    if (DSCCODE code = CheckCall(call, context, iterationHandle && server))
        return code;
    Buf_T* out = nullptr;
    if (DSCCODE code = OpenOutput(partitions, out))
        return code;
    const Directory& directory = State().directory;
    PartitionIteration state;
    if (*iterationHandle == NO_MORE_ITERATIONS) {
        if (DSCCODE code = FindServer(directory, server, state.server))
            return code;
    } else {
        size_t named = directory.Resolve(server);
        auto sameServer = [&](const PartitionIteration& stored) {
            return directory.servers[stored.server].object == named;
        };
        if (DSCCODE code = ResumeIteration(*iterationHandle, sameServer, state))
            return code;
    }
    bool done = false;
    if (DSCCODE code = FillPartitions(directory, state, *out, done))
        return code;
    CommitIteration(iterationHandle, std::move(state), done);
    return 0;
}

DSCCODE DSGetServerName(DSContextHandle context, Buf_T* buf, char* serverName,
                        uint32_t* partitionCount) {
    OpenedResult result;
    if (DSCCODE code = OpenResult("DSGetServerName", context, serverName && partitionCount, buf,
                                  {BufferContent::Partitions}, result))
        return code;
    ResultCursor& cursor = result.cursor;
    if (cursor.headTaken)
        return ERR_BAD_VERB;
    ByteReader reader = result.Reader();
    auto name = reader.Text();
    if (!name)
        return ERR_BUFFER_EMPTY;
    if (DSCCODE code = CopyOut(*name, serverName, kNameBytes))
        return code;
    *partitionCount = result.header.count;
    cursor.headTaken = true;
    result.Commit(reader);
    return 0;
}

DSCCODE DSGetPartitionInfo(DSContextHandle context, Buf_T* buf, char* partitionName,
                           uint32_t* replicaType) {
    OpenedResult result;
    if (DSCCODE code = OpenResult("DSGetPartitionInfo", context, partitionName && replicaType, buf,
                                  {BufferContent::Partitions}, result))
        return code;
    ResultCursor& cursor = result.cursor;
    if (!cursor.headTaken)
        return ERR_BAD_VERB;
    if (cursor.entriesLeft == 0)
        return ERR_BUFFER_EMPTY;
    ByteReader reader = result.Reader();
    auto root = reader.Text();
    auto type = reader.U32();
    if (!root || !type)
        return ERR_BUFFER_EMPTY;
    if (DSCCODE code = CopyOut(*root, partitionName, kNameBytes))
        return code;
    *replicaType = *type;
    --cursor.entriesLeft;
    result.Commit(reader);
    return 0;
}
