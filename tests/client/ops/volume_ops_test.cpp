// The volume operations over a connection: numbers, segments, restrictions and figures.
#include "client/ops/served_model.h"
#include "client/ops/server_ops_network.h"

#include "platform/client_sdk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace treescan::client;
using namespace treescan::testing;

namespace {

// Expected when the server has no volume of the given name or number, as distinct from
// INVALID_CONNECTION for an unknown handle and ERR_NULL_POINTER for a null argument.
constexpr DSCCODE kInvalidVolume = -152;
// The fixture opens a connection to FS2 only; this handle must already stand for FS1 once the
// network has started.
constexpr NetConnHandle kFs1 = 1;

// A flow list of count entries made by one function of the entry's position.
template <typename Entry> std::string FlowList(int count, Entry entry) {
    // Gives "[e0, e1, e2]" for a count of 3 and "[]" for 0. The entry function must return a
    // std::string, since the separator in front of it is a plain character pointer.
    std::string text = "[";
    for (int i = 0; i < count; ++i)
        text += (i ? ", " : "") + entry(i);
    return text + "]";
}

// Entry 2 is {device: 2, offset: 32, size: 1002}. The test of the overlong segment list computes
// the same numbers again, so both must change together.
std::string Segments(int count) {
    return FlowList(count, [](int i) {
        return "{device: " + std::to_string(i) + ", offset: " + std::to_string(i * 16) +
               ", size: " + std::to_string(1000 + i) + "}";
    });
}

// Entry i has the id 0x02000000 + i and the limit i, so the scan test can work out the limit from
// the id and notice entries that were mixed up. The ids are written in decimal, starting at
// 33554432.
std::string Restrictions(int count) {
    return FlowList(count, [](int i) {
        return "{id: " + std::to_string(0x02000000 + i) + ", limit: " + std::to_string(i) + "}";
    });
}

// Longer than the 254 characters that fit into a 255-byte name buffer with its terminator.
const std::string kLongName(300, 'V');

// The three volumes have the numbers 0, 3 and 5, which differ from their positions 0, 1 and 2 in
// the list. Their 25, 12 and 13 restrictions lie around the 12 entries that one scan call returns,
// and the 42 segments of DATA just fill the segment record. The indentation is part of the YAML
// and has to suit the place where NetworkSnapshot puts the text.
std::string Fs1Volumes() {
    return "      - name: SYS\n"
           "        number: 0\n"
           "        segments: [{device: 2, offset: 0, size: 102400}, "
           "{device: 3, offset: 16, size: 0x10000}]\n"
           "        restrictions: " +
           Restrictions(25) +
           "\n"
           "        info: {totalBlocks: 25600, sectorsPerBlock: 8, availableBlocks: 12000,\n"
           "               totalDirEntries: 9216, availableDirEntries: 4000,\n"
           "               volRemovableFlag: true}\n"
           "        level1: {volumeType: 1, statusFlagBits: 0x30, sectorSize: 512,\n"
           "                 directoryServicesObjectID: 0x01000003,\n"
           "                 volumeLastModifiedDateAndTime: 759456000}\n"
           "        level2: {volumeActiveCount: 3, volumeUseCount: 4, compressionIOsLimit: 9}\n"
           "      - name: DATA\n"
           "        number: 3\n"
           "        segments: " +
           Segments(42) +
           "\n"
           "        restrictions: " +
           Restrictions(12) +
           "\n"
           "      - name: " +
           kLongName +
           "\n"
           "        number: 5\n"
           "        restrictions: " +
           Restrictions(13) + "\n";
}

// One volume without segments or restrictions; the tests use it for empty answers and to tell the
// two servers apart.
const char* kFs2Volumes = "      - {name: VOL2, number: 0}\n";

// Each test begins with a freshly started network without faults. A test that needs faults calls
// Start again with their YAML.
class VolumeTest : public ::testing::Test {
  protected:
    void Start(std::string_view faults = "") {
        // The network has to run before the connection to FS2 can be opened. The handle is fetched
        // on each start, so fs2_ belongs to the network started last.
        StartOrFail(NetworkSnapshot(Fs1Volumes(), kFs2Volumes, faults));
        ASSERT_EQ(DSGetConnectionSlot(NET_CONNECTION_TYPE_NEW, kIpx, kFs2Address.size(),
                                      kFs2Address.data(), &fs2_),
                  0);
    }
    void SetUp() override { Start(); }
    // Stays 0 if the connection fails; the calls tested here answer that handle with
    // INVALID_CONNECTION.
    NetConnHandle fs2_ = 0;
};

// Names are found regardless of case, but "SYS:" with its colon is not. VOL2 is known over fs2_
// and unknown over kFs1, so the search covers only the server of the connection.
TEST_F(VolumeTest, NumberOfANamedVolume) {
    struct Case {
        NetConnHandle conn;
        const char* name;
        DSCCODE expected;
        uint16_t number;
    };
    for (const Case& c :
         {Case{kFs1, "SYS", 0, 0}, Case{kFs1, "sys", 0, 0}, Case{kFs1, "Data", 0, 3},
          Case{fs2_, "VOL2", 0, 0}, Case{kFs1, "VOL2", kInvalidVolume, 99},
          Case{kFs1, "", kInvalidVolume, 99}, Case{kFs1, "SYS:", kInvalidVolume, 99},
          Case{0, "SYS", INVALID_CONNECTION, 99}, Case{9, "SYS", INVALID_CONNECTION, 99}}) {
        SCOPED_TRACE(c.name);
        // No volume has the number 99. A row that expects 99 therefore checks that a failed call
        // leaves the output alone.
        uint16_t number = 99;
        EXPECT_EQ(NetGetVolumeNumber(c.conn, c.name, &number), c.expected);
        EXPECT_EQ(number, c.number);
    }
}

TEST_F(VolumeTest, SegmentList) {
    NetFSE_VOLUME_SEGMENT_LIST list;
    // Filled with a pattern so that the zero found in the unused third slot must have been written
    // by the call.
    std::memset(&list, 0xAB, sizeof list);
    ASSERT_EQ(NetGetVolumeSegmentList(kFs1, 0, &list), 0);
    ASSERT_EQ(list.numOfVolumeSegments, 2u);
    EXPECT_EQ(list.volumeSegment[0].volumeSegmentDeviceNum, 2u);
    EXPECT_EQ(list.volumeSegment[0].volumeSegmentSize, 102400u);
    EXPECT_EQ(list.volumeSegment[1].volumeSegmentOffset, 16u);
    EXPECT_EQ(list.volumeSegment[1].volumeSegmentSize, 0x10000u);
    EXPECT_EQ(list.volumeSegment[2].volumeSegmentSize, 0u); // the rest is cleared

    // Reuses the filled list, so the count has to go from 2 down to 0.
    ASSERT_EQ(NetGetVolumeSegmentList(fs2_, 0, &list), 0);
    EXPECT_EQ(list.numOfVolumeSegments, 0u);
}

// Having too many segments is not an error: the call succeeds, reports all 43 and fills in the
// first 42. A caller that loops over numOfVolumeSegments must therefore also stop at
// MAX_VOLUME_SEGMENTS. The added segment goes into volumes[1], which is DATA by position, while
// the call names it by its number 3.
TEST_F(VolumeTest, MoreSegmentsThanTheRecordHoldsGiveTheTrueCount) {
    // One segment more than the record holds.
    ServedModel().servers[0].volumes[1].segments.push_back({42, 42 * 16, 1042});
    // The record sits between guards that must stay untouched.
    struct Guarded {
        uint64_t before = 0x1111111111111111;
        NetFSE_VOLUME_SEGMENT_LIST list{};
        uint64_t after = 0x2222222222222222;
    } guarded;
    ASSERT_EQ(NetGetVolumeSegmentList(kFs1, 3, &guarded.list), 0);
    EXPECT_EQ(guarded.list.numOfVolumeSegments, 43u);
    // Bounded by the array, not by the reported count, since there is no element 42.
    for (uint32_t i = 0; i < MAX_VOLUME_SEGMENTS; ++i) {
        EXPECT_EQ(guarded.list.volumeSegment[i].volumeSegmentDeviceNum, i);
        EXPECT_EQ(guarded.list.volumeSegment[i].volumeSegmentOffset, i * 16);
        EXPECT_EQ(guarded.list.volumeSegment[i].volumeSegmentSize, 1000 + i);
    }
    EXPECT_EQ(guarded.before, 0x1111111111111111u);
    EXPECT_EQ(guarded.after, 0x2222222222222222u);
}

// What one scan call must hand back: the number of entries and the raw sequence, before the test
// adds the previous position to it.
struct ScanStep {
    uint8_t entries;
    uint32_t sequence;
};

// One whole scan of a volume. A total of 0 restrictions also selects FS2 as the server.
struct ScanCase {
    uint8_t volume;
    int restrictions;
    std::vector<ScanStep> steps;
};

// With 25 restrictions, the first call starts at 0 and returns 12 entries and sequence 12. The
// second starts at 12 and again returns 12 and 12, which the test adds up to 24. The third starts
// at 24 and returns the last entry and 0, the end mark.
TEST_F(VolumeTest, RestrictionScanOverSeveralCalls) {
    for (const ScanCase& c :
         {ScanCase{0, 25, {{12, 12}, {12, 12}, {1, 0}}}, ScanCase{3, 12, {{12, 0}}},
          ScanCase{5, 13, {{12, 12}, {1, 0}}}, ScanCase{0, 0, {{0, 0}}}}) {
        SCOPED_TRACE(c.restrictions);
        NetConnHandle conn = c.restrictions == 0 ? fs2_ : kFs1;
        // Scan as the volume report does: the position handed back counts onward from the one
        // passed in.
        uint32_t sequence = 0;
        std::vector<uint32_t> ids;
        for (const ScanStep& step : c.steps) {
            // The call overwrites sequence, so the starting position must be kept for the addition
            // below.
            uint32_t previous = sequence;
            NetVolumeRestrictions found;
            std::memset(&found, 0xAB, sizeof found);
            ASSERT_EQ(NetScanVolDiskRestrictions(conn, c.volume, &sequence, &found), 0);
            EXPECT_EQ(found.numberOfEntries, step.entries);
            EXPECT_EQ(sequence, step.sequence);
            // The check of the count above does not stop the test, so the limit of 12 keeps a
            // wrong count from reading past the entries of one answer.
            for (int i = 0; i < found.numberOfEntries && i < 12; ++i) {
                ids.push_back(found.resInfo[i].objectID);
                EXPECT_EQ(found.resInfo[i].restriction, found.resInfo[i].objectID - 0x02000000);
            }
            // 0 means the end and must stay 0. Adding the previous 24 after the last of three
            // calls would make a finished scan look unfinished.
            if (sequence != 0)
                sequence += previous;
        }
        EXPECT_EQ(sequence, 0u);
        // Together with the loop below this shows that each id came exactly once and in order,
        // with no gap or repeat where one call ends and the next begins.
        ASSERT_EQ(ids.size(), static_cast<size_t>(c.restrictions));
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(ids[i], 0x02000000 + i);
    }
}

// Position 40 lies beyond the 25 restrictions of SYS. The call still succeeds, with no entries and
// the end mark, so a scan loop ends normally.
TEST_F(VolumeTest, ScanFromPastTheEndGivesNothing) {
    uint32_t sequence = 40;
    NetVolumeRestrictions found;
    ASSERT_EQ(NetScanVolDiskRestrictions(kFs1, 0, &sequence, &found), 0);
    EXPECT_EQ(found.numberOfEntries, 0);
    EXPECT_EQ(sequence, 0u);
}

TEST_F(VolumeTest, InfoWithNumber) {
    char name[255];
    uint16_t counts[6] = {};
    ASSERT_EQ(NetGetVolumeInfoWithNumber(kFs1, 0, name, &counts[0], &counts[1], &counts[2],
                                         &counts[3], &counts[4], &counts[5]),
              0);
    EXPECT_STREQ(name, "SYS");
    EXPECT_EQ(counts[0], 25600);
    EXPECT_EQ(counts[1], 8);
    EXPECT_EQ(counts[2], 12000);
    EXPECT_EQ(counts[3], 9216);
    EXPECT_EQ(counts[4], 4000);
    // The flag is true in the snapshot and comes back as the number 1.
    EXPECT_EQ(counts[5], 1);
}

TEST_F(VolumeTest, LongVolumeNameIsCutToTheCallersBuffer) {
    // Larger than the 255 bytes the call may use, so that a write beyond them lands in the '#'
    // filling, where it can be seen.
    char name[300];
    std::memset(name, '#', sizeof name);
    uint16_t counts[6] = {};
    ASSERT_EQ(NetGetVolumeInfoWithNumber(kFs1, 5, name, &counts[0], &counts[1], &counts[2],
                                         &counts[3], &counts[4], &counts[5]),
              0);
    // 254 characters and the terminator at index 254 make up the 255 bytes, so index 255 is the
    // first that must keep its filling.
    EXPECT_EQ(std::string(name), kLongName.substr(0, 254));
    EXPECT_EQ(name[255], '#'); // the 255 bytes of the buffer, not one more
}

// The level chooses which part of the record is filled. Fields the snapshot leaves out, such as
// freedClusters and mACRootIDs, must come back as 0 in spite of the pattern written beforehand.
TEST_F(VolumeTest, InfoByLevel) {
    NetFSE_VOLUME_INFO_BY_LEVEL info;
    std::memset(&info, 0xAB, sizeof info);
    ASSERT_EQ(NetGetVolumeInfoByLevel(kFs1, 0, 1, &info), 0);
    const VOLUME_INFO_BY_LEVEL_DEF& level1 = info.volumeInfo.vol1;
    EXPECT_EQ(level1.volumeType, 1u);
    EXPECT_EQ(level1.statusFlagBits, 0x30u);
    EXPECT_EQ(level1.sectorSize, 512u);
    EXPECT_EQ(level1.freedClusters, 0u);
    EXPECT_EQ(level1.directoryServicesObjectID, 0x01000003u);
    EXPECT_EQ(level1.volumeLastModifiedDateAndTime, 759456000u);
    EXPECT_NE(info.serverTimeAndVConsoleInfo.currentServerTime, 0u);

    // Filled again, so that nothing left over from level 1 can pass for an answer to level 2.
    std::memset(&info, 0xAB, sizeof info);
    ASSERT_EQ(NetGetVolumeInfoByLevel(kFs1, 0, 2, &info), 0);
    const VOLUME_INFO_BY_LEVEL_DEF2& level2 = info.volumeInfo.vol2;
    EXPECT_EQ(level2.volumeActiveCount, 3u);
    EXPECT_EQ(level2.volumeUseCount, 4u);
    EXPECT_EQ(level2.mACRootIDs, 0u);
    EXPECT_EQ(level2.compressionIOsLimit, 9u);

    // The numbers on either side of the two valid levels.
    for (uint32_t level : {0u, 3u}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(NetGetVolumeInfoByLevel(kFs1, 0, level, &info), INVALID_PARAMETER);
    }
}

TEST_F(VolumeTest, UnknownVolumeNumbers) {
    NetFSE_VOLUME_SEGMENT_LIST list;
    NetVolumeRestrictions restrictions;
    NetFSE_VOLUME_INFO_BY_LEVEL info;
    char name[255];
    uint16_t n[6];
    uint32_t sequence = 0;
    // FS1 has the numbers 0, 3 and 5. 1 is unused as a number but valid as a position in the list,
    // so a lookup by position would wrongly find DATA; 9 is neither.
    for (uint32_t number : {1u, 9u}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(NetGetVolumeSegmentList(kFs1, number, &list), kInvalidVolume);
        EXPECT_EQ(NetScanVolDiskRestrictions(kFs1, static_cast<uint8_t>(number), &sequence,
                                             &restrictions),
                  kInvalidVolume);
        EXPECT_EQ(NetGetVolumeInfoWithNumber(kFs1, static_cast<uint16_t>(number), name, &n[0],
                                             &n[1], &n[2], &n[3], &n[4], &n[5]),
                  kInvalidVolume);
        EXPECT_EQ(NetGetVolumeInfoByLevel(kFs1, number, 1, &info), kInvalidVolume);
    }
    EXPECT_EQ(NetGetVolumeSegmentList(kFs1, 0x10000, &list), kInvalidVolume); // no wrap to 0
    // Cut to 16 bits this would be 3, the number of DATA.
    EXPECT_EQ(NetGetVolumeInfoByLevel(kFs1, 0x10003, 1, &info), kInvalidVolume);
}

// The other arguments are good in each call, so the expected code can have only one cause.
TEST_F(VolumeTest, UnknownConnectionsAndNullOutputs) {
    NetFSE_VOLUME_SEGMENT_LIST list;
    NetVolumeRestrictions restrictions;
    NetFSE_VOLUME_INFO_BY_LEVEL info;
    char name[255];
    uint16_t n[6];
    uint32_t sequence = 0;
    for (NetConnHandle conn : {NetConnHandle{0}, NetConnHandle{3}}) {
        SCOPED_TRACE(conn);
        EXPECT_EQ(NetGetVolumeSegmentList(conn, 0, &list), INVALID_CONNECTION);
        EXPECT_EQ(NetScanVolDiskRestrictions(conn, 0, &sequence, &restrictions),
                  INVALID_CONNECTION);
        EXPECT_EQ(
            NetGetVolumeInfoWithNumber(conn, 0, name, &n[0], &n[1], &n[2], &n[3], &n[4], &n[5]),
            INVALID_CONNECTION);
        EXPECT_EQ(NetGetVolumeInfoByLevel(conn, 0, 1, &info), INVALID_CONNECTION);
    }
    EXPECT_EQ(NetGetVolumeNumber(kFs1, nullptr, &n[0]), ERR_NULL_POINTER);
    EXPECT_EQ(NetGetVolumeNumber(kFs1, "SYS", nullptr), ERR_NULL_POINTER);
    EXPECT_EQ(NetGetVolumeSegmentList(kFs1, 0, nullptr), ERR_NULL_POINTER);
    EXPECT_EQ(NetScanVolDiskRestrictions(kFs1, 0, nullptr, &restrictions), ERR_NULL_POINTER);
    EXPECT_EQ(NetScanVolDiskRestrictions(kFs1, 0, &sequence, nullptr), ERR_NULL_POINTER);
    EXPECT_EQ(NetGetVolumeInfoByLevel(kFs1, 0, 1, nullptr), ERR_NULL_POINTER);
    EXPECT_EQ(
        NetGetVolumeInfoWithNumber(kFs1, 0, nullptr, &n[0], &n[1], &n[2], &n[3], &n[4], &n[5]),
        ERR_NULL_POINTER);
    // Of the six count outputs, the last one is tried as null.
    EXPECT_EQ(NetGetVolumeInfoWithNumber(kFs1, 0, name, &n[0], &n[1], &n[2], &n[3], &n[4], nullptr),
              ERR_NULL_POINTER);
}

// Starts the network a second time, now with a fault for one operation on FS2. The same operation
// over the connection to FS1 must still work, so the fault has to be matched by server as well as
// by operation.
TEST_F(VolumeTest, FaultNarrowedByTheServerOfTheConnection) {
    Start("faults:\n  - {op: NetGetVolumeNumber, server: CN=FS2.O=Acme, code: -625}\n");
    uint16_t number = 0;
    EXPECT_EQ(NetGetVolumeNumber(fs2_, "VOL2", &number), -625);
    EXPECT_EQ(NetGetVolumeNumber(kFs1, "SYS", &number), 0);
}

} // namespace
