/*
 * Checks DisplayVolume from the volume object to the last figure printed. The function looks up
 * the host, its address, a connection and the volume number, then prints the segments, the
 * restrictions, the block counts and two levels of further figures. A failure before the first
 * figure is returned as the result. A later one puts an error line in the report and its text on
 * the screen, and the result stays 0. The constants below hold the expected parts for volume SYS,
 * so that a test can put together exactly the parts that remain after a failure.
 */
#include "server_reports_fixture.h"
#include "volume_snapshot.h"

#include "support/named_case.h"
#include "tool/server_reports/volume_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace treescan::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The report of FS1's volume SYS, part by part.
const std::string kSysSegments = "\n     num segments: 2"
                                 "\n     segment    device       offset     size"
                                 "\n      000      0           0           102400    "
                                 "\n      001      1           2048        4294967295";
// The ID is right-aligned in ten columns after five spaces, and the restriction is in hexadecimal.
// 0x800 is 2048 blocks of 4096 bytes, or 8 MB.
const std::string kSysRestrictions = "\n     object ID     restriction (4k blocks)"
                                     "\n       16777221     0x800"
                                     "\n              7     0xFFFFFFFF";
// 8 sectors of 512 bytes make a block of 4096 bytes, so the 25600 blocks are 100 MB.
const std::string kSysCounts = "\n              total blocks: 25600"
                               "\n             sectors/block: 8         (1 sector = 512 bytes)"
                               "\n             avail. blocks: 12000"
                               "\n           total dir entry: 9216"
                               "\n           avail dir entry: 4000"
                               "\n                 removable: FALSE";
// Numbers followed by a note fill eight columns and a space: 512 gets five spaces of padding
// before that space, while 123456789 has nine digits and moves its note one column to the right.
// The date brings its own newline, and as the next part begins with one too, an empty line stands
// between them.
const std::string kSysLevel1 = "\n               volume type: 0"
                               "\n               status flag: 0x8030000"
                               "\n               sector size: 512      (sect = sector)"
                               "\n              sect/cluster: 8"
                               "\n       vol size (clusters): 70000    (clust = clustor)"
                               "\n               freed clust: 65536"
                               "\n   suballoc freeable clust: 0        (s.a. = suballoc)"
                               "\n       freeable limbo sect: 0"
                               "\n   non freeable limbo sect: 0"
                               "\nnon freeable avail s.a. sect: 0"
                               "\n      not usable s.a. sect: 0"
                               "\n                s.a. clust: 0"
                               "\n              data streams: 123456789 (d.s. = data stream)"
                               "\n                limbo d.s.: 0"
                               "\noldest deleted file (tick): 0        (1 tick = 1/18th sec.)"
                               "\n               compr. d.s.: 0"
                               "\n     compressed limbo d.s.: 0        (compr = compressed)"
                               "\n       uncompressable d.s.: 0"
                               "\n       pre-compressed sect: 0"
                               "\n        compressed sectors: 0"
                               "\n            migrated files: 0"
                               "\n          migrated sectors: 0"
                               "\n         clust used by FAT: 0"
                               "\n clust used by Directories: 0"
                               "\n  clust used by ext. dirs.: 0"
                               "\n   total directory entries: 0"
                               "\n       unused dir. entries: 0"
                               "\n    total ext. dir extants: 0"
                               "\n   unused ext. dir extants: 0"
                               "\n   ext. attributes defined: 0        (attr. = attributes)"
                               "\n   ext. attr. extants used: 0"
                               "\n             DS object ID: 16777221"
                               "\n        volumeLastModified: Mon Jan 31 02:06:40 1994\n";
// These figures come from a second call of NetGetVolumeInfoByLevel, which is why the failure cases
// below tell the two levels apart by call number.
const std::string kSysLevel2 = "\n       volume active count: 1"
                               "\n          volume use count: 2"
                               "\n              mac root ids: 3"
                               "\n    volume reference count: 4"
                               "\n   compression lower limit: 256"
                               "\n            oustanding IOs: 5"
                               "\n      oustanding compr IOs: 6"
                               "\n     compression IOs limit: 16";
// Must stay below its parts: constants at namespace scope are set up in the order of their
// definitions in the file, and this one copies the others.
const std::string kSysReport =
    kSysSegments + kSysRestrictions + kSysCounts + kSysLevel1 + kSysLevel2;

using VolumeReportTest = ServerReportsTest;

TEST_F(VolumeReportTest, ReportsEveryFigureOfTheVolume) {
    Start(VolumeSnapshot());

    EXPECT_EQ(DisplayVolume(context_, "CN=FS1_SYS.O=Acme"), 0);

    EXPECT_EQ(Report(), kSysReport);
    EXPECT_EQ(Screen(), "");
}

TEST_F(VolumeReportTest, AVolumeWithoutSegmentsOrRestrictions) {
    Start(VolumeSnapshot());

    EXPECT_EQ(DisplayVolume(context_, "CN=FS1_DATA.O=Acme"), 0);

    const std::string report = Report();
    // Compares what stands before the block counts. Both headings are printed even with no rows
    // under them, but only the restrictions have a line to say that there are none. If the counts
    // were missing, find would give npos, the whole report would be compared and the check would
    // fail.
    EXPECT_EQ(report.substr(0, report.find("\n              total blocks")),
              "\n     num segments: 0"
              "\n     segment    device       offset     size"
              "\n     object ID     restriction (4k blocks)"
              "\n     <<< No space restrictions on volume >>>");
    EXPECT_THAT(report, HasSubstr("\n                 removable: TRUE"));
    // This is the start of 1970 in UTC as seen from a zone five hours behind it. The date is
    // printed in local time, so the text holds only where such a zone is in force.
    EXPECT_THAT(report, HasSubstr("\n        volumeLastModified: Wed Dec 31 19:00:00 1969\n"));
}

// BIG has 25 restrictions, given 12, 12 and 1 at a time, and 42 segments, as many as the record
// holds.
TEST_F(VolumeReportTest, ScansTheRestrictionsOverSeveralCalls) {
    Start(VolumeSnapshot());

    EXPECT_EQ(DisplayVolume(context_, "CN=FS1_BIG.O=Acme"), 0);

    std::string expected = "\n     object ID     restriction (4k blocks)";
    for (int i = 1; i <= 25; ++i) {
        char line[64];
        // Object i is restricted to 100 * i blocks: the first row shows 0x64 and the 25th, with
        // 2500 blocks, 0x9C4. An entry lost or repeated where one call ends and the next begins
        // would break the sequence.
        std::snprintf(line, sizeof line, "\n     %10d     0x%X", i, 100 * i);
        expected += line;
    }
    const std::string report = Report();
    const size_t from = report.find("\n     object ID");
    const size_t to = report.find("\n              total blocks");
    // Must stop the test if the heading is missing, because substr throws when it is given npos as
    // its start.
    ASSERT_NE(from, std::string::npos);
    EXPECT_EQ(report.substr(from, to - from), expected);
}

TEST_F(VolumeReportTest, ShowsAFullSegmentRecord) {
    Start(VolumeSnapshot());

    EXPECT_EQ(DisplayVolume(context_, "CN=FS1_BIG.O=Acme"), 0);

    const std::string report = Report();
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the report begins with the text. The newline at the end keeps 42 from matching a longer
    // number.
    EXPECT_EQ(report.rfind("\n     num segments: 42\n", 0), 0u);
    EXPECT_THAT(report, HasSubstr("\n      041      41          0           16        "));
    // Rows are numbered from 000, so 42 segments end at row 041 and a row 042 would be one too
    // many.
    EXPECT_THAT(report, Not(HasSubstr("\n      042 ")));
}

// A server that reports more segments than the record holds: the count as reported, the rows
// that the record holds.
TEST_F(VolumeReportTest, ShowsNoMoreSegmentRowsThanTheRecordHolds) {
    // The second argument sets how many segments the server reports for BIG. The record has room
    // for 42, so the loop over the rows must be limited by the record and not by the reported 45,
    // or it would read past the end.
    Start(VolumeSnapshot("", 45));

    EXPECT_EQ(DisplayVolume(context_, "CN=FS1_BIG.O=Acme"), 0);

    const std::string report = Report();
    EXPECT_EQ(report.rfind("\n     num segments: 45\n", 0), 0u);
    EXPECT_THAT(report, HasSubstr("\n      041      41          0           16        "));
    EXPECT_THAT(report, Not(HasSubstr("\n      042 ")));
}

// One failing call with the result, the report and the screen text it leads to. The report is a
// std::string and not a plain pointer because it is joined from the constants above.
struct FailingStepCase : NamedCase {
    const char* fault;
    int result;
    std::string report;
    const char* screen;

    // GoogleTest finds this function through the type of its argument and prints the case by its
    // name, without the long report text.
    friend void PrintTo(const FailingStepCase& step, std::ostream* os) { *os << step.name; }
};

class FailingStepTest : public ServerReportsTest,
                        public ::testing::WithParamInterface<FailingStepCase> {};

TEST_P(FailingStepTest, ShowsWhatTheStepLeaves) {
    Start(VolumeSnapshot(std::string("faults: [") + GetParam().fault + "]\n"));

    EXPECT_EQ(DisplayVolume(context_, "CN=FS1_SYS.O=Acme"), GetParam().result);

    EXPECT_EQ(Report(), GetParam().report);
    EXPECT_EQ(Screen(), GetParam().screen);
}

// The first four cases fail before any figure and return their code. The connection and volume
// number cases do so without a word in either output. Of the later steps, a failure of the segment
// list or of level 1 ends the report, while after the restriction scan or the block counts the
// next part still follows. The error line shows the low 16 bits of the code in hexadecimal: -168
// is 65536 - 168 = 65368, or FF58, and -30705 gives 880F.
INSTANTIATE_TEST_SUITE_P(
    Steps, FailingStepTest,
    ::testing::Values(
        FailingStepCase{"VolumeAttributes", "{op: DSRead, object: CN=FS1_SYS.O=Acme, code: -601}",
                        -601, "", "\nDSERR: No such entry."},
        FailingStepCase{"ServerAddress", "{op: DSRead, object: CN=FS1.O=Acme, code: -672}", -672,
                        "", "\nDSERR: No access."},
        FailingStepCase{"Connection", "{op: NetGetConnectionIDFromAddress, code: -30711}", -30711,
                        "", ""},
        FailingStepCase{"VolumeNumber", "{op: NetGetVolumeNumber, code: -152}", -152, "", ""},
        FailingStepCase{"SegmentList", "{op: NetGetVolumeSegmentList, code: -1}", 0,
                        "\nDisplayVolume:  Error code FFFF", "\nDSERR: Insufficient space."},
        FailingStepCase{"RestrictionScan", "{op: NetScanVolDiskRestrictions, code: -168}", 0,
                        kSysSegments +
                            "\n     object ID     restriction (4k blocks)"
                            "\nDisplayVolume:  Error code FF58" +
                            kSysCounts + kSysLevel1 + kSysLevel2,
                        "\nDSERR: Access denied."},
        FailingStepCase{"OldStyleCounts", "{op: NetGetVolumeInfoWithNumber, code: -152}", 0,
                        kSysSegments + kSysRestrictions + "\nDisplayVolume:  Error code FF68" +
                            kSysLevel1 + kSysLevel2,
                        "\nDSERR: Invalid volume."},
        FailingStepCase{"Level1", "{op: NetGetVolumeInfoByLevel, call: 1, code: -1}", 0,
                        kSysSegments + kSysRestrictions + kSysCounts +
                            "\nDisplayVolume:  Error code FFFF",
                        "\nDSERR: Insufficient space."},
        FailingStepCase{"Level2", "{op: NetGetVolumeInfoByLevel, call: 2, code: -30705}", 0,
                        kSysSegments + kSysRestrictions + kSysCounts + kSysLevel1 +
                            "\nDisplayVolume:  Error code 880F",
                        "\nDSERR: no connection to server."}),
    CaseName());

// The scan fails on its second call: the entries of the first stay, the error line follows,
// and the line that says there are no restrictions is not printed.
TEST_F(VolumeReportTest, AFailingScanCallEndsTheScan) {
    Start(VolumeSnapshot("faults: [{op: NetScanVolDiskRestrictions, call: 2, code: -1}]\n"));

    EXPECT_EQ(DisplayVolume(context_, "CN=FS1_BIG.O=Acme"), 0);

    const std::string report = Report();
    // The first call gives 12 entries, and the last of them has 12 * 100 = 1200 blocks, or 0x4B0.
    // The block counts right after the error line show that only the scan was given up.
    EXPECT_THAT(report, HasSubstr("\n             12     0x4B0\nDisplayVolume:  Error code FFFF"
                                  "\n              total blocks: 0"));
    EXPECT_THAT(report, Not(HasSubstr("\n             13 ")));
    EXPECT_THAT(report, Not(HasSubstr("<<<")));
    EXPECT_EQ(Screen(), "\nDSERR: Insufficient space.");
}

// FS2 has no connection at first: the first of its volumes obtains one, the second finds it.
TEST_F(VolumeReportTest, ReusesTheConnectionItObtained) {
    // A second request for a connection would fail, so the second volume can succeed only with the
    // connection that the first one obtained.
    Start(VolumeSnapshot("faults: [{op: DSGetConnectionSlot, call: 2, code: -1}]\n"));
    const size_t open = OpenConnections();

    EXPECT_EQ(DisplayVolume(context_, "CN=FS2_VOL1.O=Acme"), 0);
    EXPECT_EQ(DisplayVolume(context_, "CN=FS2_VOL2.O=Acme"), 0);

    EXPECT_EQ(OpenConnections(), open + 1);
    // The count takes in calls that match the fault without setting it off: the one counted here
    // is the request that succeeded.
    EXPECT_EQ(FaultCalls(0), 1u);
    EXPECT_THAT(Report(), Not(HasSubstr("DisplayVolume")));
    EXPECT_EQ(Screen(), "");
}

// Volume objects whose host cannot be looked up: the read's code is printed and returned, and
// no connection is made.
TEST_F(VolumeReportTest, AVolumeWhoseHostIsUnknownGetsNoFigures) {
    // Start runs once for each volume, but the outputs are compared only after the loop. The
    // screen then holds the error text of both rounds, and the empty report covers both as well.
    // The trace names the volume if a check in the loop fails.
    for (const char* volume : {"CN=NO_HOST.O=Acme", "CN=FS3_SYS.O=Acme"}) {
        SCOPED_TRACE(volume);
        Start(VolumeSnapshot());
        const size_t open = OpenConnections();

        EXPECT_EQ(DisplayVolume(context_, volume), ERR_NO_SUCH_ATTRIBUTE);

        EXPECT_EQ(OpenConnections(), open);
    }
    EXPECT_EQ(Report(), "");
    EXPECT_EQ(Screen(), "\nDSERR: No such attribute.\nDSERR: No such attribute.");
}

TEST_F(VolumeReportTest, AConnectedServerGetsNoNewConnection) {
    Start(VolumeSnapshot());
    const size_t open = OpenConnections();

    EXPECT_EQ(DisplayVolume(context_, "CN=FS1_SYS.O=Acme"), 0);

    // FS1 is connected from the start, so the whole report runs over that connection and the
    // number stays the same.
    EXPECT_EQ(OpenConnections(), open);
}

} // namespace
} // namespace treescan::testing
