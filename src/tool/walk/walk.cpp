#include "tool/walk/walk.h"

#include "platform/console.h"
#include "tool/attributes/attribute_reading.h"
#include "tool/attributes/schema_lookups.h"
#include "tool/common/names.h"
#include "tool/dserrors/dserrors.h"
#include "tool/report/report_output.h"
#include "tool/walk/name_tree.h"
#include "tool/walk/object_header.h"

#include <cstdio>
#include <cstring>

namespace {
const char kAsterisks[] =
    "*****************************************************************************"; // 77
const char kHyphens[] =
    "-----------------------------------------------------------------------------"; // 77
const char kNone[] = ">>>>> NONE <<<<<";

// The longest name the walk forms: a full name of MAX_DN_CHARS characters and the "." that ends
// every name below an empty starting object (the container part is empty there).
constexpr size_t WALK_NAME_CHARS = MAX_DN_CHARS + 1;
constexpr size_t WALK_NAME_BYTES = WALK_NAME_CHARS + 1;
// GetObjectClass fills a buffer of a full name and its terminator.
constexpr size_t CLASS_NAME_BYTES = MAX_DN_CHARS + 1;
// The longest heading: the prefix "TREESCAN OF OBJECTS IN: " and a name the walk forms.
constexpr size_t HEADING_PREFIX_CHARS = 24;
constexpr size_t HEADING_BYTES = HEADING_PREFIX_CHARS + WALK_NAME_BYTES;

// Header, class and attributes of one object.
int16_t ReportObject(DSContextHandle context, const char* fullName) {
    char objectClass[CLASS_NAME_BYTES] = "";
    DisplayObject(context, fullName);
    int16_t ccode = GetObjectClass(context, fullName, objectClass);
    if (ccode == 0)
        ccode = GetBuffer(context, fullName, objectClass);
    return ccode;
}

void PrintHeading(const char* format, const char* name) {
    char cString[HEADING_BYTES];
    std::snprintf(cString, sizeof cString, format, name);
    PrintCentered(cString);
}

// Sorts one portion's entries into the two trees by their full names.
int16_t SortPortion(DSContextHandle context, const char* containerName, Buf_T* outBuf,
                    uint32_t count, Tree_T** leafTree, Tree_T** containerTree) {
    bool belowRoot = NamesEqualIgnoringCase(containerName, "[ROOT]");
    for (uint32_t i = 0; i < count; ++i) {
        // The client may fill up to MAX_DN_BYTES when it hands back a name.
        char relativeName[MAX_DN_BYTES] = "";
        uint32_t attrCount = 0;
        Object_Info_T objectInfo{};
        int16_t ccode = DSGetObjectName(context, outBuf, relativeName, &attrCount, &objectInfo);
        if (ccode != 0) {
            ConsolePrintf("\nListObjects: Error in DSGetObjectName. (%d)", ccode);
            return ccode;
        }
        relativeName[sizeof relativeName - 1] = '\0';
        char fullName[WALK_NAME_BYTES];
        int length = belowRoot ? std::snprintf(fullName, sizeof fullName, "%s", relativeName)
                               : std::snprintf(fullName, sizeof fullName, "%s.%s", relativeName,
                                               containerName);
        if (length < 0 || static_cast<size_t>(length) >= sizeof fullName) {
            // A cut name would name another object: leave this one out and say so.
            ConsolePrintf("\nListObjects: Full name of %s too long. (%d)", relativeName,
                          ERR_DN_TOO_LONG);
            PrintError(ERR_DN_TOO_LONG);
            continue;
        }
        Tree_T** tree =
            (objectInfo.objectFlags & DS_CONTAINER_ENTRY) != 0 ? containerTree : leafTree;
        ccode = AddTreeNode(tree, fullName, static_cast<uint32_t>(length) + 1);
        if (ccode != 0) {
            ConsolePrintf("\nListObjects: Error adding %s to a name tree. (%d)", fullName, ccode);
            return ccode;
        }
    }
    return 0;
}

// Reports the leaves of one portion in name order, emptying leafTree.
int16_t ReportLeaves(DSContextHandle context, Tree_T** leafTree) {
    PrintCentered("LEAF OBJECTS");
    varprint("\n%s", kHyphens);
    if (*leafTree == nullptr)
        PrintCentered(kNone);
    while (*leafTree != nullptr) {
        char fullName[WALK_NAME_BYTES];
        ReadTree(leafTree, fullName);
        int16_t ccode = ReportObject(context, fullName);
        if (ccode != 0)
            return ccode;
    }
    return 0;
}

// Steps through the listing of fullName; the caller gives the buffer back and the trees.
// Sets finished when the object has no subordinates and nothing more is to be printed.
int16_t ListPortions(DSContextHandle context, const char* fullName, Buf_T* outBuf,
                     Tree_T** leafTree, Tree_T** containerTree, bool* finished) {
    int32_t iterHandle = NO_MORE_ITERATIONS;
    bool firstPortion = true;
    do {
        int16_t ccode = DSList(context, fullName, &iterHandle, outBuf);
        if (ccode != 0)
            return ccode;
        uint32_t count = 0;
        ccode = DSGetObjectCount(context, outBuf, &count);
        if (ccode != 0)
            return ccode;
        if (firstPortion) {
            firstPortion = false;
            char checkedName[WALK_NAME_BYTES];
            int length = std::snprintf(checkedName, sizeof checkedName, "%s", fullName);
            if (length < 0 || static_cast<size_t>(length) >= sizeof checkedName) {
                ConsolePrintf("\nListObjects: Full name of %s too long. (%d)", fullName,
                              ERR_DN_TOO_LONG);
                return ERR_DN_TOO_LONG;
            }
            ccode = ReportObject(context, checkedName);
            if (ccode != 0)
                return ccode;
            varprint("\n");
            varprint("\n%s", kAsterisks);
            PrintHeading("TREESCAN OF OBJECTS IN: %s", fullName);
            varprint("\n%s", kHyphens);
            if (count == 0) {
                PrintCentered(">>>>> NONE <<<<<\n");
                *finished = true;
                return 0;
            }
        }
        ccode = SortPortion(context, fullName, outBuf, count, leafTree, containerTree);
        if (ccode == 0)
            ccode = ReportLeaves(context, leafTree);
        if (ccode != 0)
            return ccode;
    } while (iterHandle != NO_MORE_ITERATIONS);
    return 0;
}
} // namespace

int16_t ListObjects(DSContextHandle context, const char* fullName) {
    Tree_T* leafTree = nullptr;
    Tree_T* containerTree = nullptr;
    Buf_T* outBuf = nullptr;
    int16_t ccode = DSAllocBuf(DEFAULT_MESSAGE_LEN, &outBuf);
    if (ccode != 0) {
        ConsolePrintf("\nListObjects: Error allocating outBuf. (%d)", ccode);
        PrintError(ccode);
        return ccode;
    }

    bool finished = false;
    ccode = ListPortions(context, fullName, outBuf, &leafTree, &containerTree, &finished);
    DSFreeBuf(outBuf);
    if (ccode != 0) {
        DestroyTree(&leafTree);
        DestroyTree(&containerTree);
        PrintError(ccode);
        return ccode;
    }
    if (finished)
        return 0;

    varprint("\n%s", kHyphens);
    PrintCentered("SUBCONTAINERS");
    varprint("\n%s", kHyphens);
    if (containerTree == nullptr)
        PrintCentered(kNone);
    while (containerTree != nullptr) {
        char containerName[WALK_NAME_BYTES];
        ReadTree(&containerTree, containerName);
        int16_t subCode = ListObjects(context, containerName);
        if (subCode != 0) {
            ConsolePrintf("\nListObjects: Error from recursive call.  Continuing execution.");
            PrintError(subCode);
        }
    }

    varprint("\n%s", kHyphens);
    PrintHeading("END SCAN OF: %s", fullName);
    varprint("\n%s", kAsterisks);
    return 0;
}
