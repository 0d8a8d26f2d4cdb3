#include "tool/walk/object_header.h"

#include "platform/console.h"
#include "tool/attributes/flag_letters.h"
#include "tool/attributes/schema_lookups.h"
#include "tool/common/names.h"
#include "tool/common/time_text.h"
#include "tool/report/report_output.h"
#include "tool/report/run_settings.h"
#include "tool/server_reports/audit_status.h"
#include "tool/server_reports/partition_report.h"
#include "tool/server_reports/volume_report.h"

namespace {
const char kAsterisks[] = "***************************************"; // 39
const char kHyphens[] = "---------------------------------------";   // 39

// Dots columns 10 to 69 once the first row has reached column 70.
constexpr int DOTS_WRAP_COLUMN = 70;
constexpr int DOTS_FIRST_COLUMN = 10;

void ShowProgress(void) {
    int column = ConsoleWhereX();
    if (column == DOTS_WRAP_COLUMN) {
        ConsoleGotoXY(DOTS_FIRST_COLUMN, ConsoleWhereY());
        ConsoleClearToEndOfRow();
    }
    ConsolePrintf(".");
}
} // namespace

int16_t DisplayObject(DSContextHandle context, const char* fullName) {
    if (printToFile != 0)
        ShowProgress();

    char distinguishedName[MAX_DN_BYTES] = "";
    Object_Info_T objectInfo{};
    int16_t ccode = DSReadObjectInfo(context, fullName, distinguishedName, &objectInfo);
    if (ccode != 0) {
        ConsolePrintf("\nDisplayObject: Error from DSReadObjectInfo. (%d)", ccode);
        return ccode;
    }
    char partitionRoot[MAX_DN_BYTES] = "";
    ccode = DSGetPartitionRoot(context, fullName, partitionRoot);
    if (ccode != 0) {
        ConsolePrintf("\nDisplayObject: Error from DSGetPartitionRoot. (%d)", ccode);
        return ccode;
    }
    // The client fills these; keep every text terminated within its buffer.
    distinguishedName[sizeof distinguishedName - 1] = '\0';
    partitionRoot[sizeof partitionRoot - 1] = '\0';
    objectInfo.baseClass[sizeof objectInfo.baseClass - 1] = '\0';

    int16_t totalItems = 0;
    uint16_t bufferSize = 0;
    uint32_t classFlags = 0;
    char classLetters[CLASS_FLAG_LETTERS + 1];
    ccode = ComputeBufferSize(context, objectInfo.baseClass, &totalItems, &bufferSize, &classFlags,
                              static_cast<int16_t>(DS_CLASS_DEFS));
    if (ccode == 0)
        FormatClassFlags(classFlags, classLetters, sizeof classLetters);
    else
        FormatUnknownFlags(CLASS_FLAG_LETTERS, classLetters, sizeof classLetters);

    varprint("\f\n%s", kAsterisks);
    if ((objectInfo.objectFlags & DS_CONTAINER_ENTRY) != 0) {
        varprint("\nCONTAINER OBJECT: %s", distinguishedName);
        varprint("\n    subordinates: %lu",
                 static_cast<unsigned long>(objectInfo.subordinateCount));
        ccode = static_cast<int16_t>(DisplayAuditStatus(context, fullName));
        ++totalContainer;
    } else {
        varprint("\n     LEAF OBJECT: %s", distinguishedName);
        ++totalLeaf;
    }

    char cString[50];
    FormatTimeText(objectInfo.modificationTime, cString, sizeof cString);
    varprint("\n   last modified: %s", cString);
    varprint("\n       partition: %s", partitionRoot);
    varprint("\n      base class: %s", objectInfo.baseClass);

    char objectLetters[OBJECT_FLAG_LETTERS + 1];
    FormatObjectFlags(objectInfo.objectFlags, objectLetters, sizeof objectLetters);
    varprint("\n    object flags: %s", objectLetters);
    varprint("\n     class flags: %s", classLetters);

    if ((objectInfo.objectFlags & DS_PARTITION_ROOT) != 0)
        ccode = static_cast<int16_t>(DisplayPartition(context, distinguishedName));
    varprint("\n%s", kHyphens);

    if (NamesEqualIgnoringCase(objectInfo.baseClass, "Volume")) {
        varprint("\n       NON-DS VOLUME INFORMATION");
        ccode = static_cast<int16_t>(DisplayVolume(context, distinguishedName));
        varprint("\n%s", kHyphens);
    }
    return ccode;
}
