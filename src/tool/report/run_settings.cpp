#include "tool/report/run_settings.h"

#include "tool/report/omissions.h"

uint8_t showPass = 0;
uint8_t showLogin = 1;
uint8_t showNoVal = 1;
uint8_t printToFile = 0;
uint8_t useList = 0;
uint8_t clientStarted = 0;
DSCCODE auditFailureShown = 0;
uint32_t totalLeaf = 0;
uint32_t totalContainer = 0;
char fileName[80] = "";
char inputFileName[80] = "";
FILE* fileHandle = nullptr;
char baseObject[MAX_DN_CHARS + 1] = "";
Property_T* firstList = nullptr;
Property_T* attrList = nullptr;
// firstServer keeps the head of the list while serverList is the moving position: DisplayPartition
// restarts it from the head and leaves it null after a full walk.
Server_List_T* firstServer = nullptr;
Server_List_T* serverList = nullptr;

void ResetRunSettings(void) {
    showPass = 0;
    showLogin = 1;
    showNoVal = 1;
    printToFile = 0;
    useList = 0;
    clientStarted = 0;
    auditFailureShown = 0;
    totalLeaf = 0;
    totalContainer = 0;
    fileName[0] = '\0';
    inputFileName[0] = '\0';
    fileHandle = nullptr;
    baseObject[0] = '\0';
    firstList = attrList = nullptr;
    firstServer = serverList = nullptr;
    FreeOmissions();
}
