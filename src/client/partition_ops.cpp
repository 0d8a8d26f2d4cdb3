// Listing the partitions a file server holds replicas of.
#include "client/client_state.h"
#include "client/op_fault.h"
#include "client/op_support.h"

using namespace treescan::client;

namespace {

// The server of a File Server object's name: -601 for a name that does not resolve or is not a
// File Server, -625 for a server that is down (no entry under servers).
DSCCODE FindServer(const Directory& directory, const char* name, size_t& server) {
    size_t object = directory.Resolve(name);
    if (object == NO_OBJECT)
        return ERR_NO_SUCH_ENTRY;
    // Only the first class counts: an object with File Server further down its list is refused.
    const std::vector<std::string>& classes = directory.objects[object].classes;
    if (classes.empty() || !NamesEqual(classes.front(), "File Server"))
        return ERR_NO_SUCH_ENTRY;
    const Server* found = directory.ServerOfObject(object);
    if (!found)
        return ERR_TRANSPORT_FAILURE;
    // found points into directory.servers, so the difference is its index there, which the
    // iteration keeps between calls.
    server = static_cast<size_t>(found - directory.servers.data());
    return 0;
}

// One portion: the server's name, then its partitions from state.next on, as many as fit.
DSCCODE FillPartitions(const Directory& directory, PartitionIteration& state, Buf_T& out,
                       bool& done) {
    const Server& server = directory.servers[state.server];
    auto writer = StartContent(out, BufferContent::Partitions, 0);
    // Each portion repeats the server's name, since DSGetServerName must take it before
    // DSGetPartitionInfo will read entries.
    if (!writer || !writer->PutText(directory.objects[server.object].fullName))
        return ERR_INSUFFICIENT_BUFFER;
    uint32_t count = 0;
    // next and count move together, and only past an entry written whole. With 5 partitions and
    // room for 3, the first portion ends at next 3 with done false; the second writes entries 3
    // and 4, reaches 5 and is done.
    for (; state.next < server.partitions.size(); ++state.next, ++count) {
        const PartitionReplica& replica = server.partitions[state.next];
        size_t start = writer->Size();
        if (!writer->PutText(replica.root) || !writer->PutU32(replica.type)) {
            writer->Truncate(start);
            // Without a single entry the iteration could not advance, so this is an error. A
            // server with no partitions skips the loop and succeeds with count 0.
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
    // An injected fault comes before the checks on context and pointers, so it wins over their
    // errors.
    if (auto fault = InjectedFault(call))
        return *fault;
    if (DSCCODE code = CheckContext(context))
        return code;
    if (!iterationHandle || !server)
        return ERR_NULL_POINTER;
    Buf_T* out = nullptr;
    if (DSCCODE code = OpenOutput(partitions, out))
        return code;
    const Directory& directory = State().directory;
    // Work is done on a copy: if the buffer turns out too small, the stored iteration and the
    // handle stay as they were, and the call can be repeated with a larger one.
    PartitionIteration state;
    if (*iterationHandle == NO_MORE_ITERATIONS) {
        if (DSCCODE code = FindServer(directory, server, state.server))
            return code;
    } else {
        PartitionIteration* stored =
            OpsState().iterations.Find<PartitionIteration>(*iterationHandle);
        size_t named = directory.Resolve(server);
        // The handle must belong to the server named now. Objects are compared, not spellings, so
        // a different form of the name that resolves to the same object is accepted.
        if (!stored || directory.servers[stored->server].object != named)
            return ERR_INVALID_ITERATION;
        state = *stored;
    }
    bool done = false;
    if (DSCCODE code = FillPartitions(directory, state, *out, done))
        return code;
    CommitIteration(iterationHandle, std::move(state), done);
    return 0;
}

DSCCODE DSGetServerName(DSContextHandle context, Buf_T* buf, char* serverName,
                        uint32_t* partitionCount) {
    if (auto fault = OpFault("DSGetServerName"))
        return *fault;
    if (DSCCODE code = CheckContext(context))
        return code;
    if (!serverName || !partitionCount)
        return ERR_NULL_POINTER;
    Buf_T* result = nullptr;
    BufferHeader header;
    if (DSCCODE code = OpenBuffer(buf, {BufferContent::Partitions}, result, header))
        return code;
    ResultCursor cursor = result->cursor;
    // The name can be taken once per portion; after that the cursor stands on the entries.
    if (cursor.headTaken)
        return ERR_BAD_VERB;
    ByteReader reader(result->bytes, cursor.pos);
    auto name = reader.Text();
    if (!name)
        return ERR_BUFFER_EMPTY;
    if (DSCCODE code = CopyOut(*name, serverName, kNameBytes))
        return code;
    *partitionCount = header.count;
    // The cursor is stored only after the name has been copied out, so a failed copy leaves it on
    // the name. Setting headTaken is what lets DSGetPartitionInfo read on.
    cursor.pos = reader.Pos();
    cursor.headTaken = true;
    result->cursor = cursor;
    return 0;
}

DSCCODE DSGetPartitionInfo(DSContextHandle context, Buf_T* buf, char* partitionName,
                           uint32_t* replicaType) {
    if (auto fault = OpFault("DSGetPartitionInfo"))
        return *fault;
    if (DSCCODE code = CheckContext(context))
        return code;
    if (!partitionName || !replicaType)
        return ERR_NULL_POINTER;
    Buf_T* result = nullptr;
    BufferHeader header;
    if (DSCCODE code = OpenBuffer(buf, {BufferContent::Partitions}, result, header))
        return code;
    ResultCursor cursor = result->cursor;
    // Before the name is taken, pos still stands on it, and it would be read as a partition's
    // root.
    if (!cursor.headTaken)
        return ERR_BAD_VERB;
    if (cursor.entriesLeft == 0)
        return ERR_BUFFER_EMPTY;
    ByteReader reader(result->bytes, cursor.pos);
    auto root = reader.Text();
    auto type = reader.U32();
    if (!root || !type)
        return ERR_BUFFER_EMPTY;
    if (DSCCODE code = CopyOut(*root, partitionName, kNameBytes))
        return code;
    *replicaType = *type;
    cursor.pos = reader.Pos();
    --cursor.entriesLeft;
    result->cursor = cursor;
    return 0;
}
