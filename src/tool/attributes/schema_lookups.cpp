#include "tool/attributes/schema_lookups.h"

#include "platform/console.h"
#include "tool/attributes/attribute_reading.h"
#include "tool/common/ds_buffers.h"
#include "tool/dserrors/dserrors.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {
constexpr int CLASS_ITEM_LISTS = 5; // super, containment, naming, mandatory, optional
// These are zero-based positions in the order listed above, which is the order ReadClassItems
// meets the lists in a definition.
constexpr int MANDATORY_LIST = 3;
constexpr int OPTIONAL_LIST = 4;

// Class names and items are taken into one buffer with room for the longest name the client
// hands out.
constexpr size_t CLASS_ITEM_BYTES = MAX_LONG_SCHEMA_NAME_CHARS + 1;

bool IsAttributeList(int list) {
    return list == MANDATORY_LIST || list == OPTIONAL_LIST;
}
} // namespace

namespace {

// Reads the definition of attrName into attrInfo and the name the directory defines it by into
// definedName (MAX_SCHEMA_NAME_CHARS + 1 bytes). With report, each failure prints GetSyntaxID's
// message and goes to PrintError; without, nothing is printed.
int16_t ReadAttrDefOf(DSContextHandle context, const char* attrName, char* definedName,
                      Attr_Info_T* attrInfo, bool report) {
    Buf_T* inBuf = nullptr;
    Buf_T* outBuf = nullptr;
    int failed = 0;
    int16_t ccode = AllocBufPair(report ? "GetSyntaxID" : "GetDefinedName", "inBuf", &inBuf,
                                 "outBuf", &outBuf, &failed);
    if (ccode != 0) {
        // Only a missing outBuf is reported through PrintError.
        if (report && failed == 2)
            PrintError(ccode);
        return ccode;
    }

    ccode = DSInitBuf(context, DSV_READ_ATTR_DEF, inBuf);
    if (ccode != 0) {
        if (report)
            ConsolePrintf("\nGetSyntaxID: Error initializing inBuf. (%d)", ccode);
    } else {
        ccode = DSPutAttrName(context, inBuf, attrName);
        if (ccode < 0 && report)
            ConsolePrintf("\nGetSyntaxID: Error in DSPutAttrName. (%d)", ccode);
        else if (ccode >= 0)
            ccode = 0;
    }

    int32_t iterHandle = NO_MORE_ITERATIONS;
    while (ccode == 0) {
        ccode = DSReadAttrDef(context, DS_ATTR_DEFS, 0, inBuf, &iterHandle, outBuf);
        if (ccode != 0) {
            if (report)
                ConsolePrintf("\nGetSyntaxID: Error in DSReadAttrDef. (%d)", ccode);
            break;
        }
        uint32_t totalAttr = 0;
        DSGetAttrCount(context, outBuf, &totalAttr);
        for (uint32_t i = 0; i < totalAttr; ++i) {
            int16_t defCode = DSGetAttrDef(context, outBuf, definedName, attrInfo);
            if (defCode < 0) {
                if (report)
                    ConsolePrintf("\nGetSyntaxID: Error in DSGetAttrDef. (%d)", defCode);
                ccode = defCode;
                break;
            }
        }
        if (ccode == 0 && iterHandle == NO_MORE_ITERATIONS)
            break;
    }

    FreeBufPair(inBuf, outBuf);
    if (ccode != 0 && report)
        PrintError(ccode);
    return ccode;
}

} // namespace

int16_t GetSyntaxID(DSContextHandle context, const char* attrName, uint32_t* syntaxID,
                    uint32_t* attrFlags) {
    // Only the definition's numbers are wanted: the name's room is not cleared, as the client
    // writes a terminated name into it or nothing.
    char definedName[MAX_LONG_SCHEMA_NAME_CHARS + 1];
    definedName[0] = '\0';
    Attr_Info_T attrInfo{};
    int16_t ccode = ReadAttrDefOf(context, attrName, definedName, &attrInfo, true);
    if (ccode == 0) {
        *syntaxID = attrInfo.attrSyntaxID;
        *attrFlags = attrInfo.attrFlags;
    }
    return ccode;
}

int16_t GetDefinedName(DSContextHandle context, const char* attrName, char* definedName) {
    Attr_Info_T attrInfo{};
    return ReadAttrDefOf(context, attrName, definedName, &attrInfo, false);
}

// Asks for the single attribute "Object Class" and keeps its first value. On failure objectClass
// may be untouched or already filled, so callers must go by the return code.
int16_t GetObjectClass(DSContextHandle context, const char* fullName, char* objectClass) {
    Buf_T* readBuf = nullptr;
    Buf_T* inBuf = nullptr;
    int16_t ccode = AllocBufPair("GetObjectClass", "readBuf", &readBuf, "inBuf", &inBuf, nullptr);
    if (ccode != 0) {
        PrintError(ccode);
        return ccode;
    }

    ccode = DSInitBuf(context, DSV_READ, inBuf);
    if (ccode != 0) {
        ConsolePrintf("\nGetObjectClass: Error in DSInitBuf. (%d)", ccode);
    } else {
        ccode = DSPutAttrName(context, inBuf, "Object Class");
        if (ccode != 0)
            ConsolePrintf("\nGetObjectClass: Error in DSPutAttrName. (%d)", ccode);
    }

    int32_t iterHandle = NO_MORE_ITERATIONS;
    while (ccode == 0) {
        ccode = DSRead(context, fullName, DS_ATTRIBUTE_VALUES, 0, inBuf, &iterHandle, readBuf);
        if (ccode != 0) {
            ConsolePrintf("\nGetObjectClass: Error in DSRead. (%d)", ccode);
            break;
        }
        uint32_t attrCount = 0;
        ccode = DSGetAttrCount(context, readBuf, &attrCount);
        if (ccode != 0) {
            ConsolePrintf("\nGetObjectClass: Error in DSGetAttrCount. (%d)", ccode);
            break;
        }
        // Names and values come out of readBuf in sequence, so each attribute's values are taken
        // before the next name is asked for.
        for (uint32_t i = 0; i < attrCount && ccode == 0; ++i) {
            char attrName[MAX_DN_CHARS + 1] = "";
            uint32_t valCount = 0;
            uint32_t syntax = 0;
            ccode = DSGetAttrName(context, readBuf, attrName, &valCount, &syntax);
            if (ccode != 0) {
                ConsolePrintf("\nGetObjectClass: Error in DSGetAttrName. (%d)", ccode);
                break;
            }
            for (uint32_t j = 0; j < valCount; ++j) {
                char attrVal[MAX_DN_CHARS + 1] = "";
                // The value is read straight into a character array, which relies on this
                // attribute's values being names of at most MAX_DN_CHARS characters.
                ccode = DSGetAttrVal(context, readBuf, syntax, attrVal);
                if (ccode != 0) {
                    ConsolePrintf("\nGetObjectClass: Error in DSGetAttrVal. (%d)", ccode);
                    break;
                }
                // The first value delivered is the base class; the others are dropped.
                if (j == 0)
                    std::snprintf(objectClass, MAX_DN_CHARS + 1, "%s", attrVal);
            }
        }
        if (iterHandle == NO_MORE_ITERATIONS)
            break;
    }

    // Every path after the allocation arrives here, failures included, so the loops leave by break
    // and never by return.
    FreeBufPair(readBuf, inBuf);
    if (ccode != 0)
        PrintError(ccode);
    return ccode;
}

namespace {
// The frame shared by ReadClassDef and ComputeBufferSize: reads the definition of one class
// with the given info type and hands every item of its mandatory and optional lists to
// takeItem (a non-zero code from it ends the read). classFlags receives the flags of the last
// definition taken.
template <typename TakeItem>
int16_t ReadClassItems(DSContextHandle context, const char* className, uint32_t infoType,
                       uint32_t* classFlags, TakeItem takeItem) {
    Buf_T* outBuf = nullptr;
    Buf_T* inBuf = nullptr;
    // With a null caller name an allocation failure prints nothing here; both callers pass the
    // returned code to PrintError.
    int16_t ccode = AllocBufPair(nullptr, "outBuf", &outBuf, "inBuf", &inBuf, nullptr);
    if (ccode != 0)
        return ccode;
    ccode = DSInitBuf(context, DSV_READ, inBuf);
    if (ccode == 0)
        ccode = DSPutAttrName(context, inBuf, className);

    int32_t iterHandle = NO_MORE_ITERATIONS;
    while (ccode == 0) {
        ccode = DSReadClassDef(context, infoType, 0, inBuf, &iterHandle, outBuf);
        uint32_t classCount = 0;
        if (ccode == 0)
            ccode = DSGetClassDefCount(context, outBuf, &classCount);
        for (uint32_t c = 0; c < classCount && ccode == 0; ++c) {
            // One array receives the class name and then each item in turn, so takeItem must copy
            // whatever it wants to keep.
            char itemName[CLASS_ITEM_BYTES] = "";
            Class_Info_T classInfo{};
            int16_t defCode = DSGetClassDef(context, outBuf, itemName, &classInfo);
            // The break leaves only the loop over classes; the nonzero ccode then ends the outer
            // read loop as well.
            if (defCode < 0) {
                ccode = defCode;
                break;
            }
            *classFlags = classInfo.classFlags;
            // The five lists follow one another in outBuf, so the first three must be read
            // through, although their items are dropped, to reach the mandatory and optional ones.
            for (int list = 0; list < CLASS_ITEM_LISTS && ccode == 0; ++list) {
                uint32_t itemCount = 0;
                ccode = DSGetClassItemCount(context, outBuf, &itemCount);
                for (uint32_t i = 0; i < itemCount && ccode == 0; ++i) {
                    // The length passed on is limited to 66 characters, so the view stays inside
                    // itemName even if no terminator is found.
                    ccode = DSGetClassItem(context, outBuf, itemName);
                    if (ccode == 0 && IsAttributeList(list))
                        ccode = takeItem(
                            std::string_view(itemName, strnlen(itemName, CLASS_ITEM_BYTES - 1)));
                }
            }
        }
        if (iterHandle == NO_MORE_ITERATIONS)
            break;
    }

    FreeBufPair(outBuf, inBuf);
    return ccode;
}
} // namespace

// Appends at propPtr and leaves it after the last terminator, so a caller that wants to read the
// names must have kept the start of the buffer. After a failure the cursor stays behind the names
// already copied, while count is not written.
int16_t ReadClassDef(DSContextHandle context, const char* className, int16_t* count) {
    int16_t counter = 0;
    uint32_t classFlags = 0;
    int16_t ccode =
        ReadClassItems(context, className, DS_EXPANDED_CLASS_DEFS, &classFlags,
                       [&](std::string_view item) -> int16_t {
                           // The terminator is part of the size checked: "CN" needs 3 bytes, so
                           // with 2 left the read ends with ERR_BUFFER_FULL and nothing of that
                           // name is written.
                           size_t bytes = item.size() + 1;
                           // The buffer was sized by ComputeBufferSize; an answer that has grown
                           // since must not run past its end.
                           if (propPtr == nullptr || propEnd == nullptr || propEnd - propPtr < 0 ||
                               static_cast<size_t>(propEnd - propPtr) < bytes)
                               return ERR_BUFFER_FULL;
                           // The view carries no terminator of its own, so one is added after the
                           // copied characters.
                           std::memcpy(propPtr, item.data(), item.size());
                           propPtr[bytes - 1] = '\0';
                           propPtr += bytes;
                           ++counter;
                           return 0;
                       });
    if (ccode == 0)
        *count = counter;
    else
        PrintError(ccode);
    return ccode;
}

// Counts in locals and hands the totals over only on success. Names that occur in both lists are
// counted twice, just as ReadClassDef would copy them twice, so the two agree when recurse is
// DS_EXPANDED_CLASS_DEFS.
int16_t ComputeBufferSize(DSContextHandle context, const char* className, int16_t* totalItems,
                          uint16_t* bufferSize, uint32_t* classFlags, int16_t recurse) {
    int16_t items = 0;
    uint16_t bytes = 0;
    uint32_t flags = 0;
    int16_t ccode = ReadClassItems(context, className, static_cast<uint32_t>(int32_t{recurse}),
                                   &flags, [&](std::string_view item) -> int16_t {
                                       // The sum must follow the layout ReadClassDef writes: "CN"
                                       // and "Surname" give 3 + 8 = 11 bytes and 2 items.
                                       bytes = static_cast<uint16_t>(bytes + item.size() + 1);
                                       ++items;
                                       return 0;
                                   });
    if (ccode != 0) {
        ConsolePrintf("\nComputeBufferSize: unknown error.");
        PrintError(ccode);
        return ccode;
    }
    *totalItems = items;
    *bufferSize = bytes;
    *classFlags = flags;
    return 0;
}
