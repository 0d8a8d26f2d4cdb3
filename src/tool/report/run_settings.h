// Run settings, counters and the lists that the run owns, read across the tool.
#pragma once

#include "platform/client_sdk.h"

#include <cstdint>
#include <cstdio>

// One entry of the property list: an attribute name to report.
typedef struct _Property {
    char name[32];
    struct _Property* next;
} Property_T;

// One entry of the file-server list: the full name of a "File Server" object.
typedef struct _Server_List {
    char name[256];
    struct _Server_List* next;
} Server_List_T;

extern uint8_t showPass;      // show the "Public Key" value
extern uint8_t showLogin;     // show the "Login Script" value
extern uint8_t showNoVal;     // list attributes that hold no value
extern uint8_t printToFile;   // the report goes to the report file
extern uint8_t useList;       // report only the attributes of the property list
extern uint8_t clientStarted; // NetCallsInit succeeded before the options screen
// The completion code of the audit-status failure shown last on the screen (0: none), so that
// a failure that every container meets alike is shown once in a run.
extern DSCCODE auditFailureShown;
extern uint32_t totalLeaf;
extern uint32_t totalContainer;
extern char fileName[80];
extern char inputFileName[80];
extern FILE* fileHandle;
extern char baseObject[MAX_DN_CHARS + 1]; // a full name as typed, and its terminator
extern Property_T* firstList;
extern Property_T* attrList;
extern Server_List_T* firstServer;
extern Server_List_T* serverList;

// Puts every setting, counter and list head back to its value at program start (lists are not
// freed, except the omissions of report/omissions.h). For tests that run the tool's functions
// more than once in one process.
void ResetRunSettings(void);
