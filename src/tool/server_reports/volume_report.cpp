/*
 * Reports on a physical volume by asking the server that hosts it. DisplayVolume resolves the
 * Volume object in steps that each feed the next: object to server and volume name, server to
 * network address, address to connection, volume name to volume number. The connection and the
 * number are then all that the queries need. A failed segment query ends the report, failed
 * restrictions or old-style counts cost only their own section, and a failed level 1 query also
 * leaves out level 2.
 */
#include "tool/server_reports/volume_report.h"

#include "tool/dserrors/dserrors.h"
#include "tool/report/report_output.h"
#include "tool/server_reports/volume_host.h"
#include "tool/server_reports/volume_levels.h"

#include <algorithm>

namespace {

// The report's own error line, the one failure line that goes into the report.
void PrintVolumeError(DSCCODE ccode) {
    // The cast keeps the low 16 bits, so a negative code shows as four hex digits: -601 prints as
    // FDA7 rather than FFFFFDA7. PrintError below still gets the full code.
    varprint("\nDisplayVolume:  Error code %X",
             static_cast<unsigned>(static_cast<uint16_t>(ccode)));
    PrintError(ccode);
}

void PrintSegments(const NetFSE_VOLUME_SEGMENT_LIST* segmentList) {
    // Shows the count as the server gave it, even when it is larger than the number of rows
    // printed below.
    varprint("\n     num segments: %ld", static_cast<long>(segmentList->numOfVolumeSegments));
    varprint("\n     segment    device       offset     size");
    // The record holds at most MAX_VOLUME_SEGMENTS; a larger count has no more rows to show.
    const uint32_t rows = std::min(segmentList->numOfVolumeSegments, MAX_VOLUME_SEGMENTS);
    for (uint32_t i = 0; i < rows; ++i) {
        const VOLUME_SEGMENT& segment = segmentList->volumeSegment[i];
        // Only this first call starts with a newline; the next two append to the same row. The
        // left-aligned fields of ten places keep the figures in columns.
        varprint("\n      %03d      %-10lu", static_cast<int>(i),
                 static_cast<unsigned long>(segment.volumeSegmentDeviceNum));
        varprint("  %-10lu", static_cast<unsigned long>(segment.volumeSegmentOffset));
        varprint("  %-10lu", static_cast<unsigned long>(segment.volumeSegmentSize));
    }
}

// Scans the space restrictions from position 0 on. A failing scan call ends the scan with the
// error line; its entries are not printed, nor the line that says there are none.
void PrintRestrictions(NetConnHandle handle, uint16_t volNumber) {
    NetVolumeRestrictions volRestrict{};
    // Both the position passed in and the answer. Zero means the start on the way in and the end
    // on the way out, which is why the loop tests it only after a call.
    uint32_t sequence = 0;
    bool printed = false;

    varprint("\n     object ID     restriction (4k blocks)");
    do {
        // Saved because the call overwrites sequence. If the first call gives 12, the next one
        // starts at 12; if that gives 12 again, the third starts at 24. An answer of 0 is left as
        // it is, since adding to it would keep the loop going.
        const uint32_t prevSequence = sequence;
        DSCCODE ccode = NetScanVolDiskRestrictions(handle, static_cast<uint8_t>(volNumber & 0xFF),
                                                   &sequence, &volRestrict);
        if (ccode != 0) {
            PrintVolumeError(ccode);
            return;
        }
        // The position returned counts on from the position passed in.
        if (sequence != 0)
            sequence += prevSequence;
        // The count comes from the server, so it is limited before it is used as an index bound.
        const uint32_t entries =
            std::min<uint32_t>(volRestrict.numberOfEntries, MAX_VOLUME_RESTRICTIONS);
        for (uint32_t i = 0; i < entries; ++i) {
            varprint("\n     %10lu     0x%lX",
                     static_cast<unsigned long>(volRestrict.resInfo[i].objectID),
                     static_cast<unsigned long>(volRestrict.resInfo[i].restriction));
            // Set by an entry and not by a successful call, so a scan whose answers are all empty
            // still gets the line that says there are none.
            printed = true;
        }
    } while (sequence != 0);
    if (!printed)
        varprint("\n     <<< No space restrictions on volume >>>");
}

// The old-style block and directory-entry counts; a failing query prints the error line in
// their place.
void PrintOldStyleCounts(NetConnHandle handle, uint16_t volNumber) {
    // The query fills in the name as well, but the report does not print it.
    char volumeName[255];
    // These figures are 16 bits wide and cannot go above 65535; the level 1 record holds its
    // cluster counts in 32 bits.
    uint16_t totalBlocks = 0;
    uint16_t sectorsPerBlock = 0;
    uint16_t availableBlocks = 0;
    uint16_t totalDirEntries = 0;
    uint16_t availableDirEntries = 0;
    uint16_t volRemovableFlag = 0;

    DSCCODE ccode = NetGetVolumeInfoWithNumber(handle, volNumber, volumeName, &totalBlocks,
                                               &sectorsPerBlock, &availableBlocks, &totalDirEntries,
                                               &availableDirEntries, &volRemovableFlag);
    if (ccode != 0) {
        PrintVolumeError(ccode);
        return;
    }
    varprint("\n              total blocks: %lu", static_cast<unsigned long>(totalBlocks));
    varprint("\n             sectors/block: %-8lu  (1 sector = 512 bytes)",
             static_cast<unsigned long>(sectorsPerBlock));
    varprint("\n             avail. blocks: %lu", static_cast<unsigned long>(availableBlocks));
    varprint("\n           total dir entry: %lu", static_cast<unsigned long>(totalDirEntries));
    varprint("\n           avail dir entry: %lu", static_cast<unsigned long>(availableDirEntries));
    varprint("\n                 removable: %s", volRemovableFlag != 0 ? "TRUE" : "FALSE");
}

// Fetches one level of the volume information into a cleared record; a failing query prints
// the error line.
bool GetVolumeLevel(NetConnHandle handle, uint16_t volNumber, uint32_t level,
                    NetFSE_VOLUME_INFO_BY_LEVEL* volInfoByLevel) {
    *volInfoByLevel = {};
    // DisplayVolume passes the same record for both levels, so without the clearing above, level 1
    // figures could still be there when level 2 is queried.
    DSCCODE ccode = NetGetVolumeInfoByLevel(handle, volNumber, level, volInfoByLevel);
    if (ccode != 0) {
        PrintVolumeError(ccode);
        return false;
    }
    return true;
}

} // namespace

int DisplayVolume(DSContextHandle context, const char* fullName) {
    // GetPhysicalVolume writes up to 256 bytes into each of these, terminator included, so neither
    // may be made smaller.
    char serverObject[256] = "";
    char hostResource[256] = "";
    // The length starts at 0, so if the read delivers no address value it stays 0 and
    // EstablishServerConnection answers NO_CONNECTION_TO_SERVER.
    Net_Address_T serverAddress = {0, 0, nullptr};
    NetConnHandle handle = 0;
    uint16_t volNumber = 0;

    int ccode = GetPhysicalVolume(context, fullName, serverObject, hostResource);
    if (ccode != 0)
        return ccode;
    ccode = GetServerAddress(context, serverObject, &serverAddress);
    if (ccode != 0)
        return ccode;
    // The address bytes belong to GetServerAddress and last only until its next call, so the
    // connection is made right away.
    ccode = EstablishServerConnection(serverAddress, &handle);
    if (ccode != 0)
        return ccode;
    ccode = NetGetVolumeNumber(handle, hostResource, &volNumber);
    if (ccode != 0)
        return ccode;

    NetFSE_VOLUME_SEGMENT_LIST segmentList{};
    DSCCODE volCode = NetGetVolumeSegmentList(handle, volNumber, &segmentList);
    // From here on the volume is known, so a failure becomes a line of the report and the result
    // is 0.
    if (volCode != 0) {
        PrintVolumeError(volCode);
        return 0;
    }
    PrintSegments(&segmentList);
    PrintRestrictions(handle, volNumber);
    PrintOldStyleCounts(handle, volNumber);

    NetFSE_VOLUME_INFO_BY_LEVEL volInfoByLevel{};
    if (!GetVolumeLevel(handle, volNumber, 1, &volInfoByLevel))
        return 0;
    PrintVolumeLevel1(&volInfoByLevel.volumeInfo.vol1);
    // Level 1 is already printed at this point and stays in the report if this query fails.
    if (!GetVolumeLevel(handle, volNumber, 2, &volInfoByLevel))
        return 0;
    PrintVolumeLevel2(&volInfoByLevel.volumeInfo.vol2);
    return 0;
}
