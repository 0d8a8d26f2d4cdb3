#include "tool/app/run.h"

#include "platform/client_sdk.h"
#include "platform/console.h"
#include "tool/app/legend.h"
#include "tool/app/omission_block.h"
#include "tool/app/options_screen.h"
#include "tool/app/property_list.h"
#include "tool/app/root_context.h"
#include "tool/dserrors/dserrors.h"
#include "tool/report/omissions.h"
#include "tool/report/report_file.h"
#include "tool/report/report_output.h"
#include "tool/report/run_settings.h"
#include "tool/walk/server_list.h"
#include "tool/walk/walk.h"

#include <cstdlib>

namespace {

constexpr double kVersion = 1.0;
constexpr const char* kBuildDate = "Jan 25 1994";

void ShowBanner(void) {
    ConsoleTextColor(LIGHTGRAY);
    ConsoleClearScreen();
    ConsolePrintf("\nTREESCAN %4.2f  %s", kVersion, kBuildDate);
    ConsolePrintf("\n\n");
    fileName[0] = '\0';
    baseObject[0] = '\0';
    inputFileName[0] = '\0';
}

void WaitForKey(void) {
    ConsolePrintf("\n                         Press any key to continue");
    while (!ConsoleKeyWaiting()) {
    }
}

void FreeServerList(void) {
    while (firstServer != nullptr) {
        Server_List_T* next = firstServer->next;
        free(firstServer);
        firstServer = next;
    }
    serverList = nullptr;
}

// Builds the file-server list, walks the tree from baseObject, and frees the property and
// file-server lists. Returns the failure code to hold, or 0.
int16_t WalkTree(DSContextHandle context) {
    int16_t ccode = BuildServerList(context);
    if (ccode != 0) {
        ConsolePrintf("\nMain: Error returned from BuildServerList. (%d)", ccode);
    } else {
        ConsoleGotoXY(1, 22);
        ConsoleClearToEndOfRow();
        ccode = ListObjects(context, baseObject);
        if (ccode != 0)
            ConsolePrintf("\nMain: Error returned from ListObjects. (%d)", ccode);
    }
    FreePropertyList();
    FreeServerList();
    return ccode;
}

// Walks the tree in the run's context and frees it. Returns the failure code to hold, or 0.
int16_t ReportTree(void) {
    DSContextHandle context = 0;
    int16_t ccode = CreateRootContext(&context);
    if (ccode != 0)
        return ccode;
    ccode = WalkTree(context);
    DSFreeContext(context);
    return ccode;
}

// The totals block, through print (varprint for the file, ConsolePrintf for the screen); on
// the screen the rest of the row is cleared before each line.
void PrintTotals(int (*print)(const char* format, ...), bool clearRows) {
    const unsigned long leaves = totalLeaf;
    const unsigned long containers = totalContainer;
    const unsigned long objects = static_cast<uint32_t>(totalLeaf + totalContainer);
    if (clearRows)
        ConsoleClearToEndOfRow();
    print("\n\nTotal Leaf Objects       %7lu", leaves);
    if (clearRows)
        ConsoleClearToEndOfRow();
    print("\nTotal Container Objects  %7lu", containers);
    if (clearRows)
        ConsoleClearToEndOfRow();
    print("\n                         ---------");
    if (clearRows)
        ConsoleClearToEndOfRow();
    print("\nTotal objects            %7lu", objects);
}

// The directory phase, from the client's start to the release of the Unicode tables and the
// totals in the report file, with what the report lacks after them. Returns the failure code
// held at its end, or 0.
// started is what NetCallsInit gave before the options screen.
int16_t RunDirectoryPhase(int16_t started) {
    int16_t ccode = started;
    if (ccode != 0) {
        ConsolePrintf("Main: Error returned from NetCallsInit. (%d)", ccode);
        return ccode;
    }
    ccode = static_cast<int16_t>(InitUnicode());
    if (ccode != 0) {
        ConsolePrintf("\nMain: Error returned from InitUnicode. (%d)", ccode);
        TakeClientOmissions();
        return ccode;
    }
    ccode = ReportTree();
    NetFreeUnicodeTables();
    TakeClientOmissions();
    if (printToFile == 1) {
        PrintTotals(varprint, false);
        PrintOmissions(varprint, false);
        CloseReportFile();
    }
    return ccode;
}

} // namespace

int InitUnicode(void) {
    NetLsetlocale(LC_ALL_CATEGORIES, "");
    Llconv conventions{};
    NetLlocaleconv(&conventions);
    return NetInitUnicodeTables(conventions.country_id, conventions.code_page);
}

int TreescanRun(void) {
    ConsoleTextInfo textInfo;
    ConsoleGetTextInfo(&textInfo);
    const int savedAttribute = textInfo.attribute;
    ShowBanner();
    // The client starts before the options screen, so that a typed starting object and the
    // property list's names are checked against the directory, and a password a bind needs is
    // asked for first. A failure is reported where the run would have started the client.
    const int16_t started = NetCallsInit(nullptr, nullptr);
    clientStarted = started == 0;

    const int ended = RunOptionsScreen();
    if (ended != 'C') {
        ConsoleTextAttr(savedAttribute);
        return ended == 'Q' ? 0 : 1;
    }

    if (useList == 1 && LoadPropertyList() != 0) {
        ConsoleTextAttr(savedAttribute);
        return 1;
    }
    if (printToFile == 1) {
        if (CreateReportFile() != 0) {
            FreePropertyList();
            ConsoleTextAttr(savedAttribute);
            return 1;
        }
        ConsoleGotoXY(10, 22);
    }
    PrintLegend();
    if (printToFile == 0)
        WaitForKey();

    int16_t ccode = RunDirectoryPhase(started);
    if (ccode != 0) {
        // The report file, still open after an early failure, keeps the legend only.
        CloseReportFile();
        FreePropertyList();
        PrintError(ccode);
        // What the report lacks stands where the totals would.
        PrintOmissions(ConsolePrintf, true);
        FreeOmissions();
        ConsolePrintf("\nProgram Terminate.");
        ConsoleTextAttr(savedAttribute);
        return 1;
    }
    ConsoleGotoXY(1, 22);
    ConsoleClearToEndOfRow();
    PrintTotals(ConsolePrintf, true);
    PrintOmissions(ConsolePrintf, true);
    // A report that lacks something says so in its exit code too.
    const int exitCode = OmissionCount() != 0 ? 3 : 0;
    FreeOmissions();
    ConsoleTextAttr(savedAttribute);
    return exitCode;
}
