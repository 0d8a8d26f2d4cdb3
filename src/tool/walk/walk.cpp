#include "tool/walk/walk.h"

#include "platform/console.h"
#include "tool/attributes/attribute_reading.h"
#include "tool/attributes/schema_lookups.h"
#include "tool/common/names.h"
#include "tool/dserrors/dserrors.h"
#include "tool/report/omissions.h"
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

// Records that place lacks what the failure of ccode left out: "<what>: <text> (<code>)".
void RecordFailure(const char* place, const char* what, int16_t ccode, uint32_t count) {
    char reason[OMISSION_REASON_BYTES];
    FormatFailure(reason, sizeof reason, what, ccode);
    AddOmission(place, reason, count);
}

// Records that the rest of a container's listing goes unreported: count listed objects (each
// with what lies below it), and more not yet listed when the listing had not ended. An empty
// rest of a listing that had ended is no record.
void RecordRestLeftOut(const char* containerName, uint32_t count, int32_t iterHandle) {
    if (count == 0 && iterHandle == NO_MORE_ITERATIONS)
        return;
    AddOmission(containerName,
                iterHandle == NO_MORE_ITERATIONS ? "rest of the container not reported"
                                                 : "rest of the container not reported or listed",
                count);
}

// Header, class and attributes of one object. An object whose class or attributes cannot be
// read is recorded as lacking them.
int16_t ReportObject(DSContextHandle context, const char* fullName) {
    char objectClass[CLASS_NAME_BYTES] = "";
    DisplayObject(context, fullName);
    int16_t ccode = GetObjectClass(context, fullName, objectClass);
    if (ccode != 0) {
        RecordFailure(fullName, "class not read", ccode, 0);
        return ccode;
    }
    ccode = GetBuffer(context, fullName, objectClass);
    if (ccode != 0)
        RecordFailure(fullName, "attributes not read", ccode, 0);
    return ccode;
}

void PrintHeading(const char* format, const char* name) {
    char cString[HEADING_BYTES];
    std::snprintf(cString, sizeof cString, format, name);
    PrintCentered(cString);
}

// Sorts one portion's entries into the two trees by their full names. taken receives the
// number of entries that the trees hold or that were left out and recorded.
int16_t SortPortion(DSContextHandle context, const char* containerName, Buf_T* outBuf,
                    uint32_t count, Tree_T** leafTree, Tree_T** containerTree, uint32_t* taken) {
    bool belowRoot = NamesEqualIgnoringCase(containerName, "[ROOT]");
    for (uint32_t i = 0; i < count; *taken = ++i) {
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
            RecordFailure(containerName, "full name of a subordinate too long", ERR_DN_TOO_LONG, 1);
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

// A failed listing: the object not listed at all, or its listing cut short with the listed
// objects the trees still hold (each with what lies below it) left out.
int16_t ListingFailed(const char* fullName, int16_t ccode, bool firstPortion, uint32_t unreported) {
    if (firstPortion)
        RecordFailure(fullName, "not listed", ccode, 0);
    else
        RecordFailure(fullName, "listing cut short", ccode, unreported);
    return ccode;
}

// Steps through the listing of fullName; the caller gives the buffer back and the trees.
// Sets finished when the object has no subordinates and nothing more is to be printed. Every
// failure is recorded with what it leaves out of the report.
int16_t ListPortions(DSContextHandle context, const char* fullName, Buf_T* outBuf,
                     Tree_T** leafTree, Tree_T** containerTree, bool* finished) {
    int32_t iterHandle = NO_MORE_ITERATIONS;
    bool firstPortion = true;
    do {
        int16_t ccode = DSList(context, fullName, &iterHandle, outBuf);
        if (ccode != 0)
            return ListingFailed(fullName, ccode, firstPortion, CountTreeNodes(*containerTree));
        uint32_t count = 0;
        ccode = DSGetObjectCount(context, outBuf, &count);
        if (ccode != 0)
            return ListingFailed(fullName, ccode, firstPortion, CountTreeNodes(*containerTree));
        if (firstPortion) {
            firstPortion = false;
            char checkedName[WALK_NAME_BYTES];
            int length = std::snprintf(checkedName, sizeof checkedName, "%s", fullName);
            if (length < 0 || static_cast<size_t>(length) >= sizeof checkedName) {
                ConsolePrintf("\nListObjects: Full name of %s too long. (%d)", fullName,
                              ERR_DN_TOO_LONG);
                return ListingFailed(fullName, ERR_DN_TOO_LONG, true, 0);
            }
            ccode = ReportObject(context, checkedName);
            if (ccode != 0) {
                // None of the portion's entries is reported.
                RecordRestLeftOut(fullName, count, iterHandle);
                return ccode;
            }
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
        uint32_t taken = 0;
        ccode = SortPortion(context, fullName, outBuf, count, leafTree, containerTree, &taken);
        if (ccode != 0)
            return ListingFailed(fullName, ccode, false,
                                 count - taken + CountTreeNodes(*leafTree) +
                                     CountTreeNodes(*containerTree));
        ccode = ReportLeaves(context, leafTree);
        if (ccode != 0) {
            RecordRestLeftOut(fullName, CountTreeNodes(*leafTree) + CountTreeNodes(*containerTree),
                              iterHandle);
            return ccode;
        }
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
        RecordFailure(fullName, "not listed", ccode, 0);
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
