// Obtaining, freeing and preparing buffers; putting names into a request.
#include "client/ops/op_call.h"
#include "client/ops/op_guard.h"
#include "client/ops/op_support.h"
#include "client/ops/state/client_state.h"
#include "client/ops/state/handle_registry.h"

using namespace treescan::client;

DSCCODE DSAllocBuf(uint32_t size, Buf_T** buf) {
    return Guarded([&]() -> DSCCODE {
        if (DSCCODE code = OpCall("DSAllocBuf").Pointers(buf != nullptr).Check())
            return code;
        // Refused before a buffer is added, so a zero size leaves nothing to free and does not
        // write to the caller's pointer.
        if (size == 0)
            return ERR_BUFFER_ZERO_LENGTH;
        *buf = Buffers().Add();
        (*buf)->capacity = size;
        return 0;
    });
}

DSCCODE DSFreeBuf(Buf_T* buf) {
    return Guarded([&]() -> DSCCODE {
        if (DSCCODE code = OpCall("DSFreeBuf").Pointers(buf != nullptr).Check())
            return code;
        // The buffer belongs to the registry, and the caller holds only a pointer to it. When
        // Erase reports that it removed nothing, the caller gets ERR_INVALID_HANDLE.
        return Buffers().Erase(buf) ? 0 : ERR_INVALID_HANDLE;
    });
}

DSCCODE DSInitBuf(DSContextHandle context, uint32_t operation, Buf_T* buf) {
    return Guarded([&]() -> DSCCODE {
        if (DSCCODE code = OpCall("DSInitBuf").InContext(context).Check())
            return code;
        Buf_T* target = nullptr;
        // The buffer is opened before the verb is looked at, so an unusable buffer is reported
        // ahead of ERR_BAD_VERB.
        if (DSCCODE code = OpenOutput(buf, target))
            return code;
        BufferContent content;
        // The verb fixes what the buffer may take next: DSPutAttrName opens it as a NameRequest,
        // the content set for reads, searches and definition reads, while DSV_SEARCH_FILTER
        // prepares a FilterRequest instead.
        switch (operation) {
        case DSV_READ:
        case DSV_SEARCH:
        case DSV_READ_ATTR_DEF:
        case DSV_READ_CLASS_DEF:
            content = BufferContent::NameRequest;
            break;
        case DSV_SEARCH_FILTER:
            content = BufferContent::FilterRequest;
            break;
        default:
            return ERR_BAD_VERB;
        }
        return ResetContent(*target, content, operation) ? 0 : ERR_INSUFFICIENT_BUFFER;
    });
}

DSCCODE DSPutAttrName(DSContextHandle context, Buf_T* buf, const char* attrName) {
    return Guarded([&]() -> DSCCODE {
        if (DSCCODE code =
                OpCall("DSPutAttrName").InContext(context).Pointers(attrName != nullptr).Check())
            return code;
        Buf_T* request = nullptr;
        BufferHeader header;
        // The buffer must have been prepared as a name request by DSInitBuf before names go in.
        // Each call appends one name, and ERR_BUFFER_FULL says that this one did not go in.
        if (DSCCODE code = OpenBuffer(buf, {BufferContent::NameRequest}, request, header))
            return code;
        return AppendTextEntry(*request, attrName) ? 0 : ERR_BUFFER_FULL;
    });
}
