// The file-system figures of the volumes of a connection's server.
#include "client/ops/op_call.h"
#include "client/ops/op_guard.h"

#include "platform/client_sdk.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

using namespace treescan::client;

namespace {

constexpr DSCCODE kInvalidVolume = -152; // the server knows no such volume

// The first volume with the number, or null. The pointer leads into server.volumes, so it holds
// only while that vector is unchanged; callers turn null into kInvalidVolume.
const Volume* VolumeByNumber(const FileServer& server, uint32_t number) {
    for (const Volume& volume : server.volumes) {
        if (volume.number == number)
            return &volume;
    }
    return nullptr;
}

SERVER_AND_VCONSOLE_INFO ServerTimeAndVConsole() {
    SERVER_AND_VCONSOLE_INFO info{};
    // The clock of the machine this runs on. Seconds since 1970 are cut to 32 bits, which as an
    // unsigned value reaches into 2106.
    info.currentServerTime = static_cast<uint32_t>(std::time(nullptr));
    info.vconsoleVersion = 1;
    info.vconsoleRevision = 0;
    return info;
}

} // namespace

DSCCODE NetGetVolumeNumber(NetConnHandle conn, const char* volumeName, uint16_t* volumeNumber) {
    return Guarded([&]() -> DSCCODE {
        // Kept as a variable rather than chained, because call.server() is read after Check has
        // passed.
        OpCall call("NetGetVolumeNumber");
        if (DSCCODE code = call.OverConnection(conn).Pointers(volumeName && volumeNumber).Check())
            return code;
        if (*volumeName == '\0')
            return kInvalidVolume;
        // The first volume whose name matches wins. The number is written only then, so on
        // kInvalidVolume the caller's value is untouched.
        for (const Volume& volume : call.server().volumes) {
            if (NamesEqual(volume.name, volumeName)) {
                *volumeNumber = volume.number;
                return 0;
            }
        }
        return kInvalidVolume;
    });
}

DSCCODE NetGetVolumeSegmentList(NetConnHandle conn, uint32_t volumeNumber,
                                NetFSE_VOLUME_SEGMENT_LIST* segmentList) {
    return Guarded([&]() -> DSCCODE {
        OpCall call("NetGetVolumeSegmentList");
        if (DSCCODE code = call.OverConnection(conn).Pointers(segmentList != nullptr).Check())
            return code;
        // Looked up before the record is cleared, so an unknown number leaves the caller's
        // segmentList as it was.
        const Volume* volume = VolumeByNumber(call.server(), volumeNumber);
        if (volume == nullptr)
            return kInvalidVolume;
        *segmentList = {};
        segmentList->serverTimeAndVConsoleInfo = ServerTimeAndVConsole();
        segmentList->numOfVolumeSegments = static_cast<uint32_t>(volume->segments.size());
        // The record holds MAX_VOLUME_SEGMENTS entries; the count still tells how many there are.
        size_t copied = std::min<size_t>(volume->segments.size(), MAX_VOLUME_SEGMENTS);
        // Entries past copied stay zero from the clearing above. A caller must not walk
        // numOfVolumeSegments entries blindly: when the volume has more than MAX_VOLUME_SEGMENTS,
        // only that many are present.
        std::copy_n(volume->segments.begin(), copied, segmentList->volumeSegment);
        return 0;
    });
}

DSCCODE NetScanVolDiskRestrictions(NetConnHandle conn, uint8_t volumeNumber, uint32_t* sequence,
                                   NetVolumeRestrictions* restrictions) {
    return Guarded([&]() -> DSCCODE {
        OpCall call("NetScanVolDiskRestrictions");
        if (DSCCODE code = call.OverConnection(conn).Pointers(sequence && restrictions).Check())
            return code;
        const Volume* volume = VolumeByNumber(call.server(), volumeNumber);
        if (volume == nullptr)
            return kInvalidVolume;
        // Up to MAX_VOLUME_RESTRICTIONS entries from the position passed. The position handed back
        // counts onward from it: the number of entries given when more follow, else 0.
        const std::vector<VolumeRestriction>& all = volume->restrictions;
        // A position past the end is pulled back to it; otherwise all.size() - start would wrap to
        // a huge count. Such a call succeeds with 0 entries and position 0.
        size_t start = std::min<size_t>(*sequence, all.size());
        // Were the limit 16 and the list 40 long: position 0 gives 16 entries and hands back 16,
        // position 16 gives 16 and hands back 16 again, so the caller adds to reach 32, which
        // gives the last 8 and hands back 0.
        size_t count = std::min<size_t>(all.size() - start, MAX_VOLUME_RESTRICTIONS);
        *restrictions = {};
        // The cast keeps the count intact only while MAX_VOLUME_RESTRICTIONS is at most 255.
        restrictions->numberOfEntries = static_cast<uint8_t>(count);
        for (size_t i = 0; i < count; ++i) {
            restrictions->resInfo[i].objectID = all[start + i].objectId;
            restrictions->resInfo[i].restriction = all[start + i].limit;
        }
        *sequence = start + count < all.size() ? static_cast<uint32_t>(count) : 0;
        return 0;
    });
}

DSCCODE NetGetVolumeInfoWithNumber(NetConnHandle conn, uint16_t volumeNumber, char* volumeName,
                                   uint16_t* totalBlocks, uint16_t* sectorsPerBlock,
                                   uint16_t* availableBlocks, uint16_t* totalDirEntries,
                                   uint16_t* availableDirEntries, uint16_t* volIsRemovable) {
    return Guarded([&]() -> DSCCODE {
        OpCall call("NetGetVolumeInfoWithNumber");
        // Every output pointer is required, even for figures the caller does not want. A name
        // longer than 254 bytes is cut, the last byte being kept for the terminating zero.
        if (DSCCODE code =
                call.OverConnection(conn)
                    .Pointers(volumeName && totalBlocks && sectorsPerBlock && availableBlocks &&
                              totalDirEntries && availableDirEntries && volIsRemovable)
                    .Check())
            return code;
        const Volume* volume = VolumeByNumber(call.server(), volumeNumber);
        if (volume == nullptr)
            return kInvalidVolume;
        // The caller's name buffer holds 255 bytes.
        std::snprintf(volumeName, 255, "%s", volume->name.c_str());
        *totalBlocks = volume->info.totalBlocks;
        *sectorsPerBlock = volume->info.sectorsPerBlock;
        *availableBlocks = volume->info.availableBlocks;
        *totalDirEntries = volume->info.totalDirEntries;
        *availableDirEntries = volume->info.availableDirEntries;
        *volIsRemovable = volume->info.volRemovableFlag;
        return 0;
    });
}

DSCCODE NetGetVolumeInfoByLevel(NetConnHandle conn, uint32_t volumeNumber, uint32_t infoLevel,
                                NetFSE_VOLUME_INFO_BY_LEVEL* volumeInfo) {
    return Guarded([&]() -> DSCCODE {
        OpCall call("NetGetVolumeInfoByLevel");
        if (DSCCODE code = call.OverConnection(conn).Pointers(volumeInfo != nullptr).Check())
            return code;
        // Tested before the volume, so a bad level gives INVALID_PARAMETER even when the volume
        // number is unknown too.
        if (infoLevel != 1 && infoLevel != 2)
            return INVALID_PARAMETER;
        const Volume* volume = VolumeByNumber(call.server(), volumeNumber);
        if (volume == nullptr)
            return kInvalidVolume;
        *volumeInfo = {};
        volumeInfo->serverTimeAndVConsoleInfo = ServerTimeAndVConsole();
        // Only the member for the level asked for is filled, so the caller must read the one that
        // matches its infoLevel.
        if (infoLevel == 1)
            volumeInfo->volumeInfo.vol1 = volume->level1;
        else
            volumeInfo->volumeInfo.vol2 = volume->level2;
        return 0;
    });
}
