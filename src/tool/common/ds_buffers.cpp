/*
 * Reports buffer allocation failures and walks the values of a read result. The walk asks for the
 * attribute count, then each attribute's name and value count, then each value's size and content,
 * and passes every value to a callback. The first nonzero code from any step stops it and becomes
 * the result.
 */
#include "tool/common/ds_buffers.h"

#include "platform/console.h"

#include <cstdlib>

void PrintBufAllocError(const char* caller, const char* name, int16_t ccode) {
    if (caller != nullptr)
        ConsolePrintf("\n%s: Error allocating %s. (%d)", caller, name, ccode);
}

int16_t TakeBufferValues(DSContextHandle context, Buf_T* buf, const char* caller, TakeValue_T take,
                         void* target) {
    uint32_t attrCount = 0;
    int16_t ccode = DSGetAttrCount(context, buf, &attrCount);
    if (ccode != 0 && caller != nullptr)
        ConsolePrintf("\n%s: Error returned from DSGetAttrCount. (%d)", caller, ccode);

    // A failed count leaves ccode nonzero, so the loop body is not entered whatever attrCount
    // holds.
    for (uint32_t i = 0; i < attrCount && ccode == 0; ++i) {
        char attrName[MAX_DN_CHARS + 1] = "";
        uint32_t valCount = 0;
        uint32_t syntax = 0;
        ccode = DSGetAttrName(context, buf, attrName, &valCount, &syntax);
        if (ccode != 0) {
            if (caller != nullptr)
                ConsolePrintf("\n%s: Error returned from DSGetAttrName. (%d)", caller, ccode);
            break;
        }
        // Guarantees the termination promised to take, even for a name that fills the whole array.
        attrName[MAX_DN_CHARS] = '\0';
        for (uint32_t j = 0; j < valCount; ++j) {
            uint32_t attrSize = 0;
            ccode = DSComputeAttrValSize(context, buf, syntax, &attrSize);
            if (ccode != 0) {
                if (caller != nullptr)
                    ConsolePrintf("\n%s: Error returned from DSComputeAttrValSize. (%d)", caller,
                                  ccode);
                break;
            }
            // Memory of the value's own size, so that the sanitizers catch a write past it;
            // calloc(0) may give null, so a value always gets at least one byte.
            void* value = std::calloc(attrSize > 0 ? attrSize : 1, 1);
            if (value == nullptr) {
                ccode = ERR_NOT_ENOUGH_MEMORY;
                if (caller != nullptr)
                    ConsolePrintf("\n%s: Error allocating value memory. (%d)", caller, ccode);
                break;
            }
            // A value that cannot be fetched never reaches take, but its memory is still freed
            // below.
            ccode = DSGetAttrVal(context, buf, syntax, value);
            if (ccode != 0) {
                if (caller != nullptr)
                    ConsolePrintf("\n%s: Error returned from DSGetAttrVal. (%d)", caller, ccode);
            } else {
                ccode = take(attrName, j, syntax, value, attrSize, target);
            }
            // The memory goes back whether or not take succeeded, so take must copy anything it
            // wants to keep and must not free the value itself.
            std::free(value);
            if (ccode != 0)
                break;
        }
    }
    return ccode;
}
