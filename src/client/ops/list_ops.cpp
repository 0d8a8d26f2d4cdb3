// Listing the subordinates of an object, and what is known of one object.
#include "client/client_state.h"
#include "client/ops/op_support.h"

using namespace treescan::client;

namespace {

// The results that deliver objects one by one.
constexpr std::initializer_list<BufferContent> kObjectResults = {BufferContent::Listing,
                                                                 BufferContent::SearchResult};

// One portion of the listing: the children from state.child on, as many as fit.
DSCCODE FillListing(const Directory& directory, ListIteration& state, Buf_T& out, bool& done) {
    auto writer = StartContent(out, BufferContent::Listing, 0);
    if (!writer)
        return ERR_INSUFFICIENT_BUFFER;
    const std::vector<size_t>& children = directory.objects[state.object].children;
    uint32_t count = 0;
    for (; state.child < children.size(); ++state.child, ++count) {
        const Object& child = directory.objects[children[state.child]];
        size_t start = writer->Size();
        if (!writer->PutText(child.rdn) || !PutObjectInfo(*writer, child)) {
            writer->Truncate(start);
            if (count == 0)
                return ERR_INSUFFICIENT_BUFFER;
            break;
        }
    }
    done = state.child == children.size();
    FinishContent(out, *writer, count);
    return 0;
}

} // namespace

DSCCODE DSList(DSContextHandle context, const char* object, int32_t* iterationHandle,
               Buf_T* subordinates) {
    if (DSCCODE code = CheckCall(ObjectCall("DSList", object), context, object && iterationHandle))
        return code;
    Buf_T* out = nullptr;
    if (DSCCODE code = OpenOutput(subordinates, out))
        return code;
    const Directory& directory = State().directory;
    size_t index = directory.Resolve(object);
    ListIteration state{index, 0};
    if (*iterationHandle != NO_MORE_ITERATIONS) {
        auto sameObject = [&](const ListIteration& stored) { return stored.object == index; };
        if (DSCCODE code = ResumeIteration(*iterationHandle, sameObject, state))
            return code;
    } else if (index == NO_OBJECT) {
        return ERR_NO_SUCH_ENTRY;
    }
    bool done = false;
    if (DSCCODE code = FillListing(directory, state, *out, done))
        return code;
    CommitIteration(iterationHandle, std::move(state), done);
    return 0;
}

DSCCODE DSGetObjectCount(DSContextHandle context, Buf_T* buf, uint32_t* objectCount) {
    OpenedResult result;
    if (DSCCODE code = OpenResult("DSGetObjectCount", context, objectCount != nullptr, buf,
                                  kObjectResults, result))
        return code;
    *objectCount = result.header.count;
    return 0;
}

// A listing gives the name relative to the listed object and no attributes; a search gives the
// full name and the number of the object's attributes that follow in this result.
DSCCODE DSGetObjectName(DSContextHandle context, Buf_T* buf, char* objectName, uint32_t* attrCount,
                        Object_Info_T* objectInfo) {
    OpenedResult result;
    if (DSCCODE code = OpenResult("DSGetObjectName", context, objectName && attrCount && objectInfo,
                                  buf, kObjectResults, result))
        return code;
    ResultCursor& cursor = result.cursor;
    if (cursor.attrsLeft > 0 || cursor.valuesLeft > 0)
        return ERR_BAD_VERB;
    if (cursor.entriesLeft == 0)
        return ERR_BUFFER_EMPTY;
    ByteReader reader = result.Reader();
    auto name = reader.Text();
    Object_Info_T info{};
    if (!name || !GetObjectInfo(reader, info))
        return ERR_BUFFER_EMPTY;
    uint32_t attributes = 0;
    if (result.header.content == BufferContent::SearchResult) {
        auto count = reader.U32();
        if (!count)
            return ERR_BUFFER_EMPTY;
        attributes = *count;
    }
    if (DSCCODE code = CopyOut(*name, objectName, kNameBytes))
        return code;
    *attrCount = attributes;
    *objectInfo = info;
    --cursor.entriesLeft;
    cursor.attrsLeft = attributes;
    result.Commit(reader);
    return 0;
}

DSCCODE DSReadObjectInfo(DSContextHandle context, const char* object, char* distinguishedName,
                         Object_Info_T* objectInfo) {
    if (DSCCODE code = CheckCall(ObjectCall("DSReadObjectInfo", object), context,
                                 object && distinguishedName && objectInfo))
        return code;
    const Directory& directory = State().directory;
    size_t index = directory.Resolve(object);
    if (index == NO_OBJECT)
        return ERR_NO_SUCH_ENTRY;
    const Object& found = directory.objects[index];
    Object_Info_T info = InfoOf(found);
    if (!found.classes.empty()) {
        if (DSCCODE code = CopyOut(found.classes.front(), info.baseClass, kBaseClassBytes))
            return code;
    }
    if (DSCCODE code = CopyOut(found.fullName, distinguishedName, MAX_DN_BYTES))
        return code;
    *objectInfo = info;
    return 0;
}

DSCCODE DSGetPartitionRoot(DSContextHandle context, const char* objectName, char* partitionRoot) {
    if (DSCCODE code = CheckCall(ObjectCall("DSGetPartitionRoot", objectName), context,
                                 objectName && partitionRoot))
        return code;
    const Directory& directory = State().directory;
    size_t index = directory.Resolve(objectName);
    if (index == NO_OBJECT)
        return ERR_NO_SUCH_ENTRY;
    size_t root = directory.objects[index].partition;
    if (root >= directory.objects.size())
        return ERR_NO_SUCH_ENTRY;
    return CopyOut(directory.objects[root].fullName, partitionRoot, kNameBytes);
}
