// Listing the subordinates of an object, and what is known of one object.
#include "client/ops/op_call.h"
#include "client/ops/op_guard.h"
#include "client/ops/op_portion.h"
#include "client/ops/op_support.h"
#include "client/ops/state/client_state.h"

using namespace treescan::client;

namespace {

// The results that deliver objects one by one.
constexpr std::initializer_list<BufferContent> kObjectResults = {BufferContent::Listing,
                                                                 BufferContent::SearchResult};

// One portion of the listing: the children from state's position on, page by page, as many as
// fit. A child that does not fit stays the position the next portion starts at.
DSCCODE FillListing(Directory& directory, ListIteration& state, Buf_T& out, bool& done) {
    auto writer = StartContent(out, BufferContent::Listing, 0);
    if (!writer)
        return ERR_INSUFFICIENT_BUFFER;
    uint32_t count = 0;
    ChildPage page;
    if (DSCCODE code = directory.Children(state.object, state.page, page))
        return code;
    ObjectInfo info;
    while (true) {
        for (; state.child < page.children.size(); ++state.child, ++count) {
            if (DSCCODE code = directory.ListedInfo(page.children[state.child], info))
                return code;
            size_t start = writer->Size();
            if (!writer->PutText(info.rdn) || !PutObjectInfo(*writer, info)) {
                writer->Truncate(start);
                if (count == 0)
                    return ERR_INSUFFICIENT_BUFFER;
                done = false;
                FinishContent(out, *writer, count);
                return 0;
            }
        }
        if (page.last)
            break;
        state.page = page.next;
        state.child = 0;
        if (DSCCODE code = directory.Children(state.object, state.page, page))
            return code;
    }
    done = true;
    FinishContent(out, *writer, count);
    return 0;
}

} // namespace

DSCCODE DSList(DSContextHandle context, const char* object, int32_t* iterationHandle,
               Buf_T* subordinates) {
    return Guarded([&]() -> DSCCODE {
        if (DSCCODE code = OpCall("DSList")
                               .Object(object)
                               .InContext(context)
                               .Pointers(object && iterationHandle)
                               .Check())
            return code;
        Buf_T* out = nullptr;
        if (DSCCODE code = OpenOutput(subordinates, out))
            return code;
        ObjectId index = kNoObject;
        if (DSCCODE code = Served().Resolve(object, index))
            return code;
        return ServePortion<ListIteration>(
            iterationHandle,
            [&](ListIteration& state) -> DSCCODE {
                // Checked only when a listing starts; on a later call an unresolved name fails the
                // comparison with the stored object and gives ERR_INVALID_ITERATION.
                if (index == kNoObject)
                    return ERR_NO_SUCH_ENTRY;
                // All the fields are set because ServePortion reuses one static state, which may
                // still hold an earlier listing's position.
                state = ListIteration{index, {}, 0};
                return 0;
            },
            [&](const ListIteration& stored) { return stored.object == index; },
            [&](ListIteration& state, bool& done) {
                return FillListing(Served(), state, *out, done);
            });
    });
}

DSCCODE DSGetObjectCount(DSContextHandle context, Buf_T* buf, uint32_t* objectCount) {
    return Guarded([&]() -> DSCCODE {
        OpenedResult result;
        // The count is the header's, for the whole result, and the cursor is not committed, so
        // names already taken do not change the answer.
        if (DSCCODE code = OpenResult("DSGetObjectCount", context, objectCount != nullptr, buf,
                                      kObjectResults, result))
            return code;
        *objectCount = result.header.count;
        return 0;
    });
}

// A listing gives the name relative to the listed object and no attributes; a search gives the
// full name and the number of the object's attributes that follow in this result.
DSCCODE DSGetObjectName(DSContextHandle context, Buf_T* buf, char* objectName, uint32_t* attrCount,
                        Object_Info_T* objectInfo) {
    return Guarded([&]() -> DSCCODE {
        OpenedResult result;
        if (DSCCODE code =
                OpenResult("DSGetObjectName", context, objectName && attrCount && objectInfo, buf,
                           kObjectResults, result))
            return code;
        ResultCursor& cursor = result.cursor;
        // The cursor still stands among the attributes of the object taken before, so the next
        // bytes are not a name. After a search entry with 2 attributes, this call fails until both
        // counters are back at 0.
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
        // Only a search result has an attribute count behind the object information; reading one
        // from a listing would eat into the next entry.
        if (result.header.content == BufferContent::SearchResult) {
            auto count = reader.U32();
            if (!count)
                return ERR_BUFFER_EMPTY;
            attributes = *count;
        }
        // The copy that can fail comes before the other outputs and the commit: a name too long
        // for kNameBytes leaves the outputs and the position untouched.
        if (DSCCODE code = CopyOut(*name, objectName, kNameBytes))
            return code;
        *attrCount = attributes;
        *objectInfo = info;
        --cursor.entriesLeft;
        cursor.attrsLeft = attributes;
        result.Commit(reader);
        return 0;
    });
}

DSCCODE DSReadObjectInfo(DSContextHandle context, const char* object, char* distinguishedName,
                         Object_Info_T* objectInfo) {
    return Guarded([&]() -> DSCCODE {
        if (DSCCODE code = OpCall("DSReadObjectInfo")
                               .Object(object)
                               .InContext(context)
                               .Pointers(object && distinguishedName && objectInfo)
                               .Check())
            return code;
        Directory& directory = Served();
        ObjectId index = kNoObject;
        // ResolveName compares with strcmp, so the pointer check above has to come first.
        if (DSCCODE code = ResolveName(object, index))
            return code;
        if (index == kNoObject)
            return ERR_NO_SUCH_ENTRY;
        ObjectInfo found;
        if (DSCCODE code = directory.Info(index, found))
            return code;
        Object_Info_T info = InfoOf(found);
        // InfoOf leaves baseClass empty, and that is what an object without classes reports.
        if (!found.classes.empty()) {
            if (DSCCODE code = CopyOut(found.classes.front(), info.baseClass, kBaseClassBytes))
                return code;
        }
        // Nothing after this copy can fail, so the caller's two outputs are filled together or not
        // at all.
        if (DSCCODE code = CopyOut(found.fullName, distinguishedName, MAX_DN_BYTES))
            return code;
        *objectInfo = info;
        return 0;
    });
}

DSCCODE DSGetPartitionRoot(DSContextHandle context, const char* objectName, char* partitionRoot) {
    return Guarded([&]() -> DSCCODE {
        if (DSCCODE code = OpCall("DSGetPartitionRoot")
                               .Object(objectName)
                               .InContext(context)
                               .Pointers(objectName && partitionRoot)
                               .Check())
            return code;
        Directory& directory = Served();
        ObjectId index = kNoObject;
        if (DSCCODE code = ResolveExisting(directory, objectName, index))
            return code;
        ObjectInfo info;
        if (DSCCODE code = directory.Info(index, info))
            return code;
        // An object with no partition gives the same code as a name that resolves to nothing.
        if (info.partition == kNoObject)
            return ERR_NO_SUCH_ENTRY;
        ObjectInfo root;
        // The partition is given as an object id, so the root's name takes a second lookup.
        if (DSCCODE code = directory.Info(info.partition, root))
            return code;
        return CopyOut(root.fullName, partitionRoot, kNameBytes);
    });
}
