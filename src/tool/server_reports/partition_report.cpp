#include "tool/server_reports/partition_report.h"

#include "platform/console.h"
#include "tool/common/names.h"
#include "tool/dserrors/dserrors.h"
#include "tool/report/report_output.h"
#include "tool/report/run_settings.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// The replica type as a 12-character column, so that the " on " after it lines up.
void PrintReplicaType(uint32_t replicaInfo) {
    switch (replicaInfo) {
    case 0:
        varprint("      Master");
        break;
    case 1:
        varprint("   Secondary");
        break;
    case 2:
        varprint("   Read Only");
        break;
    case 3:
        varprint("Subreference");
        break;
    case 4:
        varprint("       Count");
        break;
    default:
        varprint("Unknown %04u", replicaInfo);
        break;
    }
}

// The text of a name buffer up to its terminator, never past the buffer's end.
std::string_view BufferText(const char* buffer, size_t size) {
    return std::string_view(buffer, strnlen(buffer, size));
}

} // namespace

int DisplayPartition(DSContextHandle context, const char* fullName) {
    // The client may fill up to MAX_DN_BYTES when it hands back a name, so the names it returns
    // get that much room; nothing of a long name is cut, and the comparison sees it whole.
    char serverName[MAX_DN_BYTES];
    char partitionName[MAX_DN_BYTES];
    uint32_t replicaInfo = 0;
    uint32_t partitionCount = 0;
    int32_t iterHandle = NO_MORE_ITERATIONS;
    Buf_T* outBuf = nullptr;

    if (firstServer == nullptr) {
        ConsolePrintf("\nDisplayPartition: No file server found!");
        return ERR_NO_FILE_SERVER;
    }
    const std::string_view matchName(fullName);

    DSCCODE ccode = DSAllocBuf(DEFAULT_MESSAGE_LEN, &outBuf);
    if (ccode == 0) {
        serverList = firstServer;
        while (ccode == 0 && serverList != nullptr) {
            const std::string_view listedName =
                BufferText(serverList->name, sizeof serverList->name);
            std::snprintf(serverName, sizeof serverName, "%.*s",
                          static_cast<int>(listedName.size()), listedName.data());
            serverList = serverList->next;
            do {
                ccode = DSListPartitions(context, &iterHandle, serverName, outBuf);
                if (ccode == ERR_NO_SUCH_ATTRIBUTE) {
                    // The server holds nothing to show: go on with the next one.
                    ccode = 0;
                    iterHandle = NO_MORE_ITERATIONS;
                    break;
                }
                if (ccode != 0)
                    break;
                ccode = DSGetServerName(context, outBuf, serverName, &partitionCount);
                for (uint32_t i = 0; ccode == 0 && i < partitionCount; ++i) {
                    ccode = DSGetPartitionInfo(context, outBuf, partitionName, &replicaInfo);
                    if (ccode != 0)
                        break;
                    if (NamesEqualIgnoringCase(BufferText(partitionName, sizeof partitionName),
                                               matchName)) {
                        varprint("\n  partition info: ");
                        PrintReplicaType(replicaInfo);
                        const std::string_view shownServer =
                            BufferText(serverName, sizeof serverName);
                        varprint(" on %.*s", static_cast<int>(shownServer.size()),
                                 shownServer.data());
                    }
                }
            } while (ccode == 0 && iterHandle != NO_MORE_ITERATIONS);
        }
        DSFreeBuf(outBuf);
    }
    if (ccode != 0)
        PrintError(ccode);
    return ccode;
}
