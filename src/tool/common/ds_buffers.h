// The request and result buffers that a lookup or a reader holds while it works, and the walk
// over the attribute values of one read result.
#pragma once

#include "platform/client_sdk.h"

#include <cstdint>

// "\n<caller>: Error allocating <name>. (<code>)", when caller is set.
void PrintBufAllocError(const char* caller, const char* name, int16_t ccode);

// Allocates *first, then *second, DEFAULT_MESSAGE_LEN bytes each; when the second cannot be had
// the first is given back. A failure is printed by PrintBufAllocError. failed, when set,
// receives 1 or 2: the buffer that could not be had. Inline, as is FreeBufPair: every schema
// lookup takes and gives back a pair.
inline int16_t AllocBufPair(const char* caller, const char* firstName, Buf_T** first,
                            const char* secondName, Buf_T** second, int* failed) {
    int16_t ccode = DSAllocBuf(DEFAULT_MESSAGE_LEN, first);
    if (ccode != 0) {
        PrintBufAllocError(caller, firstName, ccode);
        if (failed != nullptr)
            *failed = 1;
        return ccode;
    }
    ccode = DSAllocBuf(DEFAULT_MESSAGE_LEN, second);
    if (ccode != 0) {
        PrintBufAllocError(caller, secondName, ccode);
        DSFreeBuf(*first);
        *first = nullptr;
        if (failed != nullptr)
            *failed = 2;
    }
    return ccode;
}

// Gives back second, then first.
inline void FreeBufPair(Buf_T* first, Buf_T* second) {
    DSFreeBuf(second);
    DSFreeBuf(first);
}

// Takes one value of attribute attrName (terminated) from a read result; valueIndex counts the
// attribute's values within the result. Returns a completion code; nonzero ends the walk.
typedef int16_t (*TakeValue_T)(const char* attrName, uint32_t valueIndex, uint32_t syntax,
                               void* value, uint32_t attrSize, void* target);

// Hands every value of every attribute in buf to take: DSGetAttrCount, then per attribute
// DSGetAttrName and per value DSComputeAttrValSize and DSGetAttrVal into zeroed heap memory of
// the value's own size, given back after take. The first nonzero code ends the walk and is
// returned. With caller set, a failure other than take's prints
// "\n<caller>: Error returned from <call>. (<code>)"; take prints its own.
int16_t TakeBufferValues(DSContextHandle context, Buf_T* buf, const char* caller, TakeValue_T take,
                         void* target);
