#include "tool/walk/server_list.h"

#include "platform/console.h"
#include "tool/attributes/schema_lookups.h"
#include "tool/dserrors/dserrors.h"
#include "tool/report/run_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Builds the filter "Object Class" equals "File Server" at cursor.
int16_t AddServerFilter(Filter_Cursor_T* cursor, uint32_t classSyntax) {
    int16_t ccode = DSAddFilterToken(cursor, FTOK_ANAME, "Object Class", classSyntax);
    if (ccode == 0)
        ccode = DSAddFilterToken(cursor, FTOK_EQ, nullptr, 0);
    if (ccode == 0)
        ccode = DSAddFilterToken(cursor, FTOK_AVAL, "File Server", classSyntax);
    if (ccode == 0)
        ccode = DSAddFilterToken(cursor, FTOK_END, nullptr, 0);
    return ccode;
}

// Links a new entry holding name behind the last one.
int16_t AppendServer(const char* name) {
    Server_List_T* entry = static_cast<Server_List_T*>(std::calloc(1, sizeof(Server_List_T)));
    if (entry == nullptr) {
        ConsolePrintf("\nBuildServerList: Error allocating a server entry. (%d)",
                      ERR_NOT_ENOUGH_MEMORY);
        return ERR_NOT_ENOUGH_MEMORY;
    }
    std::snprintf(entry->name, sizeof entry->name, "%s", name);
    entry->next = nullptr;
    if (firstServer == nullptr)
        firstServer = entry;
    else
        serverList->next = entry;
    serverList = entry;
    return 0;
}

// Adds every server of one search result to the list.
int16_t TakeServers(DSContextHandle context, Buf_T* outBuf) {
    uint32_t count = 0;
    int16_t ccode = DSGetObjectCount(context, outBuf, &count);
    for (uint32_t i = 0; i < count && ccode == 0; ++i) {
        // The client may fill up to MAX_DN_BYTES when it hands back a name.
        char name[MAX_DN_BYTES] = "";
        uint32_t attrCount = 0;
        Object_Info_T objectInfo{};
        ccode = DSGetObjectName(context, outBuf, name, &attrCount, &objectInfo);
        if (ccode != 0)
            break;
        name[sizeof name - 1] = '\0';
        if (strnlen(name, sizeof name) >= sizeof(Server_List_T::name)) {
            // A cut name would name another server: leave this one out and say so.
            ConsolePrintf("\nBuildServerList: Server name too long, left out: %s (%d)", name,
                          ERR_DN_TOO_LONG);
            PrintError(ERR_DN_TOO_LONG);
            continue;
        }
        ccode = AppendServer(name);
    }
    return ccode;
}

// Puts the filter into a new request buffer. Once that succeeds the filter belongs to the
// client and *cursor is cleared; until then it is still the caller's to release.
int16_t PrepareSearch(DSContextHandle context, Filter_Cursor_T** cursor, Buf_T** inBuf) {
    int16_t ccode = DSAllocBuf(DEFAULT_MESSAGE_LEN, inBuf);
    if (ccode == 0)
        ccode = DSInitBuf(context, DSV_SEARCH_FILTER, *inBuf);
    if (ccode == 0)
        ccode = DSPutFilter(context, *inBuf, *cursor, nullptr);
    if (ccode == 0)
        *cursor = nullptr;
    return ccode;
}
} // namespace

int16_t BuildServerList(DSContextHandle context) {
    int32_t iterHandle = NO_MORE_ITERATIONS;
    Buf_T* outBuf = nullptr;
    Buf_T* inBuf = nullptr;
    Filter_Cursor_T* cursor = nullptr;

    int16_t ccode = DSAllocBuf(DEFAULT_MESSAGE_LEN, &outBuf);
    if (ccode != 0) {
        PrintError(ccode);
        return ccode;
    }
    ccode = DSAllocFilter(&cursor);
    if (ccode == 0) {
        uint32_t classSyntax = 0;
        uint32_t classFlags = 0;
        ccode = GetSyntaxID(context, "Object Class", &classSyntax, &classFlags);
        if (ccode != 0)
            ConsolePrintf("\nBuildServerList: Error returned from GetSyntaxID. (%d)", ccode);
        if (ccode == 0)
            ccode = AddServerFilter(cursor, classSyntax);
    }
    if (ccode == 0)
        ccode = PrepareSearch(context, &cursor, &inBuf);
    if (ccode == 0) {
        char searchBase[MAX_DN_BYTES] = "";
        DSAbbreviateName(context, "[root]", searchBase);
        searchBase[sizeof searchBase - 1] = '\0';
        do {
            ccode = DSSearch(context, searchBase, DS_SEARCH_SUBTREE, 0, inBuf, DS_ATTRIBUTE_NAMES,
                             0, nullptr, &iterHandle, 0, nullptr, outBuf);
            if (ccode == 0)
                ccode = TakeServers(context, outBuf);
        } while (ccode == 0 && iterHandle != NO_MORE_ITERATIONS);
    }

    // A filter never put into the request is still ours to release.
    if (cursor != nullptr)
        DSFreeFilter(cursor, nullptr);
    if (inBuf != nullptr)
        DSFreeBuf(inBuf);
    DSFreeBuf(outBuf);
    if (ccode != 0)
        PrintError(ccode);
    return ccode;
}
