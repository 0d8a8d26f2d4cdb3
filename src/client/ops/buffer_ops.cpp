// Obtaining, freeing and preparing buffers; putting names into a request.
#include "client/buffer_registry.h"
#include "client/client_state.h"
#include "client/op_fault.h"
#include "client/ops/op_support.h"

using namespace treescan::client;

DSCCODE DSAllocBuf(uint32_t size, Buf_T** buf) {
    if (auto fault = OpFault("DSAllocBuf"))
        return *fault;
    if (!buf)
        return ERR_NULL_POINTER;
    if (size == 0)
        return ERR_BUFFER_ZERO_LENGTH;
    *buf = NewBuffer(size);
    return 0;
}

DSCCODE DSFreeBuf(Buf_T* buf) {
    if (auto fault = OpFault("DSFreeBuf"))
        return *fault;
    if (!buf)
        return ERR_NULL_POINTER;
    return DeleteBuffer(buf) ? 0 : ERR_INVALID_HANDLE;
}

DSCCODE DSInitBuf(DSContextHandle context, uint32_t operation, Buf_T* buf) {
    if (auto fault = OpFault("DSInitBuf"))
        return *fault;
    if (DSCCODE code = CheckContext(context))
        return code;
    Buf_T* target = nullptr;
    if (DSCCODE code = OpenOutput(buf, target))
        return code;
    BufferContent content;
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
    auto writer = StartContent(*target, content, operation);
    if (!writer)
        return ERR_INSUFFICIENT_BUFFER;
    FinishContent(*target, *writer, 0);
    return 0;
}

DSCCODE DSPutAttrName(DSContextHandle context, Buf_T* buf, const char* attrName) {
    if (DSCCODE code = CheckCall("DSPutAttrName", context, attrName != nullptr))
        return code;
    Buf_T* request = nullptr;
    BufferHeader header;
    if (DSCCODE code = OpenBuffer(buf, {BufferContent::NameRequest}, request, header))
        return code;
    ByteWriter writer(request->capacity);
    writer.PutRaw(request->bytes);
    if (!writer.PutText(attrName))
        return ERR_BUFFER_FULL;
    FinishContent(*request, writer, header.count + 1);
    return 0;
}
