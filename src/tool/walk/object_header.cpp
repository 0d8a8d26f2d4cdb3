/*
 * Writes one object's header block to the report and counts the object as a container or a leaf.
 * DisplayObject first reads the object's data, its partition root and its class flags, then
 * gathers the header lines in a local buffer. Before each nested report (audit status, partition,
 * volume) it writes out the lines held, so that they precede whatever that call prints. If either
 * of the first two reads fails, it returns with nothing written or counted; later failures do not
 * stop the header.
 */
#include "tool/walk/object_header.h"

#include "platform/console.h"
#include "tool/attributes/flag_letters.h"
#include "tool/attributes/schema_lookups.h"
#include "tool/common/names.h"
#include "tool/common/time_text.h"
#include "tool/report/run_settings.h"
#include "tool/server_reports/audit_status.h"
#include "tool/server_reports/partition_report.h"
#include "tool/server_reports/volume_report.h"
#include "tool/values/report_pieces.h"

namespace {
const char kAsterisks[] = "***************************************"; // 39
const char kHyphens[] = "---------------------------------------";   // 39

// Dots columns 10 to 69 once the first row has reached column 70.
constexpr int DOTS_WRAP_COLUMN = 70;
constexpr int DOTS_FIRST_COLUMN = 10;
// The header's lines are written together between the reads that interrupt them.
constexpr size_t HEADER_BYTES = 4096;

// Keeps the dots on one row: at column 70 the cursor returns to column 10 and the rest of the row
// is cleared before the next dot.
void ShowProgress(void) {
    int column = ConsoleWhereX();
    if (column == DOTS_WRAP_COLUMN) {
        ConsoleGotoXY(DOTS_FIRST_COLUMN, ConsoleWhereY());
        ConsoleClearToEndOfRow();
    }
    ConsolePrintf(".");
}

// The piece of one varprint("<label>%s", text).
void AddHeaderLine(Report_Pieces_T* header, std::string_view label, std::string_view text) {
    NextReportPiece(header);
    AppendValueChars(&header->text, label);
    AppendValueChars(&header->text, text);
}
} // namespace

int16_t DisplayObject(DSContextHandle context, const char* fullName) {
    // The dot comes before the reads, so an object whose reads fail still shows as progress.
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
    // Called for classFlags; the item total and buffer size play no part in the header.
    ccode = ComputeBufferSize(context, objectInfo.baseClass, &totalItems, &bufferSize, &classFlags,
                              static_cast<int16_t>(DS_CLASS_DEFS));
    // A failed lookup is not fatal: the letters are filled in as unknown, and ccode keeps the
    // failure unless a nested report below replaces it.
    if (ccode == 0)
        FormatClassFlags(classFlags, classLetters, sizeof classLetters);
    else
        FormatUnknownFlags(CLASS_FLAG_LETTERS, classLetters, sizeof classLetters);

    char buffer[HEADER_BYTES];
    Report_Pieces_T header;
    StartReportPieces(&header, buffer, sizeof buffer);
    // The form feed starts each object's header on a new page.
    AppendValueChars(&header.text, "\f\n");
    AppendValueChars(&header.text, kAsterisks);
    if ((objectInfo.objectFlags & DS_CONTAINER_ENTRY) != 0) {
        AddHeaderLine(&header, "\nCONTAINER OBJECT: ", distinguishedName);
        NextReportPiece(&header);
        AppendValueChars(&header.text, "\n    subordinates: ");
        AppendValueUnsigned(&header.text, objectInfo.subordinateCount, 0, ' ');
        WriteReportPieces(&header);
        ccode = static_cast<int16_t>(DisplayAuditStatus(context, fullName));
        // The container is counted whatever code the audit status gave.
        ++totalContainer;
    } else {
        AddHeaderLine(&header, "\n     LEAF OBJECT: ", distinguishedName);
        ++totalLeaf;
    }

    char cString[50];
    FormatTimeText(objectInfo.modificationTime, cString, sizeof cString);
    AddHeaderLine(&header, "\n   last modified: ", cString);
    AddHeaderLine(&header, "\n       partition: ", partitionRoot);
    AddHeaderLine(&header, "\n      base class: ", objectInfo.baseClass);

    char objectLetters[OBJECT_FLAG_LETTERS + 1];
    FormatObjectFlags(objectInfo.objectFlags, objectLetters, sizeof objectLetters);
    AddHeaderLine(&header, "\n    object flags: ", objectLetters);
    AddHeaderLine(&header, "\n     class flags: ", classLetters);

    if ((objectInfo.objectFlags & DS_PARTITION_ROOT) != 0) {
        // The flag lines must be out before the partition report begins. Its code then replaces
        // the earlier one, so a container that is also a partition root no longer returns its
        // audit status code.
        WriteReportPieces(&header);
        ccode = static_cast<int16_t>(DisplayPartition(context, distinguishedName));
    }
    AddHeaderLine(&header, "\n", kHyphens);

    // The class name is matched in any case. The hyphens added after the volume report close its
    // section, as those above close the header.
    if (NamesEqualIgnoringCase(objectInfo.baseClass, "Volume")) {
        AddHeaderLine(&header, "\n       NON-DS VOLUME INFORMATION", "");
        WriteReportPieces(&header);
        ccode = static_cast<int16_t>(DisplayVolume(context, distinguishedName));
        AddHeaderLine(&header, "\n", kHyphens);
    }
    // Lines added since the last write are still only in the local buffer and would be lost on
    // return without this call.
    WriteReportPieces(&header);
    return ccode;
}
