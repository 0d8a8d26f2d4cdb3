/*
 * Runs DisplayPartition against snapshots of servers and their replicas, and compares the report
 * lines and the error text on the screen. The function walks the file-server list from
 * firstServer, asks the servers in turn for their partitions and prints a line where the name
 * matches; serverList is its cursor. A test therefore calls Start, then UseServerList, then the
 * function, and may look at the cursor afterwards. A server that answers "no such attribute" is
 * passed over, while other failures here end the walk and become the result, with the lines
 * already printed left in place.
 */
#include "server_reports_fixture.h"

#include "support/named_case.h"
#include "tool/server_reports/partition_report.h"

#include <gtest/gtest.h>

#include <string>

namespace treescan::testing {
namespace {

// O=Acme has replicas on FS1, FS2 and FS4, each of another type; FS3 holds none of it.
std::string ServersSnapshot(const std::string& faults = "") {
    return R"(objects:
  - name: O=Acme
    class: [Organization, Top]
    partition_root: true
    children:
      - name: OU=Sales
        class: [Organizational Unit, Top]
        partition_root: true
      - {name: CN=FS1, class: [File Server, Top]}
      - {name: CN=FS2, class: [File Server, Top]}
      - {name: CN=FS3, class: [File Server, Top]}
      - {name: CN=FS4, class: [File Server, Top]}
servers:
  - name: CN=FS1.O=Acme
    partitions: [{root: "[Root]", type: 0}, {root: O=Acme, type: 0}]
  - name: CN=FS2.O=Acme
    partitions: [{root: OU=Sales.O=Acme, type: 0}, {root: O=Acme, type: 1}]
  - name: CN=FS3.O=Acme
    partitions: [{root: OU=Sales.O=Acme, type: 3}]
  - name: CN=FS4.O=Acme
    partitions: [{root: O=Acme, type: 2}]
)" + faults;
}

// The reverse of the order in the snapshot, so that a report in this order can only come from the
// server list. FS3, which has no replica of O=Acme, stands between servers that do, to show that
// the walk goes on past a server without a match.
const std::vector<std::string> kListOrder = {"CN=FS4.O=Acme", "CN=FS3.O=Acme", "CN=FS2.O=Acme",
                                             "CN=FS1.O=Acme"};

using PartitionReportTest = ServerReportsTest;

TEST_F(PartitionReportTest, ListsEveryReplicaInTheOrderOfTheServerList) {
    Start(ServersSnapshot());
    UseServerList(kListOrder);

    EXPECT_EQ(DisplayPartition(context_, "O=Acme"), 0);

    // FS3 gets no line: it lists OU=Sales only.
    EXPECT_EQ(Report(), "\n  partition info:    Read Only on CN=FS4.O=Acme"
                        "\n  partition info:    Secondary on CN=FS2.O=Acme"
                        "\n  partition info:       Master on CN=FS1.O=Acme");
    EXPECT_EQ(Screen(), "");
    EXPECT_EQ(serverList, nullptr); // the cursor is left at the end of the list
}

TEST_F(PartitionReportTest, MatchesANameThatDiffersOnlyInCase) {
    Start(ServersSnapshot());
    UseServerList({"CN=FS2.O=Acme"});

    // FS2 lists OU=Sales as type 0 and O=Acme as type 1, so the single Master line also shows that
    // the right one of its two entries was matched.
    EXPECT_EQ(DisplayPartition(context_, "ou=SALES.o=acme"), 0);

    EXPECT_EQ(Report(), "\n  partition info:       Master on CN=FS2.O=Acme");
}

TEST_F(PartitionReportTest, PassesOverAServerThatAnswersNoSuchAttribute) {
    Start(ServersSnapshot("faults: [{op: DSListPartitions, server: CN=FS2.O=Acme, code: -603}]\n"));
    UseServerList(kListOrder);

    EXPECT_EQ(DisplayPartition(context_, "O=Acme"), 0);

    EXPECT_EQ(Report(), "\n  partition info:    Read Only on CN=FS4.O=Acme"
                        "\n  partition info:       Master on CN=FS1.O=Acme");
    EXPECT_EQ(Screen(), "");
    // One match proves that FS2 was asked and its answer passed over, not that the server was left
    // out.
    EXPECT_EQ(FaultCalls(0), 1u);
}

TEST_F(PartitionReportTest, AFailingServerStopsTheReport) {
    Start(ServersSnapshot("faults: [{op: DSListPartitions, server: CN=FS2.O=Acme, code: -625}]\n"));
    UseServerList(kListOrder);

    EXPECT_EQ(DisplayPartition(context_, "O=Acme"), -625);

    // FS1 comes after FS2 in the list and holds the master, so a walk that went on after the
    // failure would add a second line here.
    EXPECT_EQ(Report(), "\n  partition info:    Read Only on CN=FS4.O=Acme");
    EXPECT_EQ(Screen(), "\nDSERR: Transport failure.");
    // FS2 is entry 2 of kListOrder, counted from 0, and the cursor is already on FS1, entry 3,
    // when the error comes back.
    EXPECT_EQ(serverList, &servers_[3]); // on the entry after the server where it stopped
}

TEST_F(PartitionReportTest, AnEmptyServerListIsReportedOnTheConsoleOnly) {
    Start(ServersSnapshot());
    UseServerList({});

    // With no names UseServerList leaves firstServer null. The function then returns its own code
    // and prints its own message, without a DSERR line.
    EXPECT_EQ(DisplayPartition(context_, "O=Acme"), ERR_NO_FILE_SERVER);

    EXPECT_EQ(Report(), "");
    EXPECT_EQ(Screen(), "\nDisplayPartition: No file server found!");
}

// Full names of 256 characters do not fit a 256-byte buffer with their terminator. These two
// differ only in their last character: each is compared whole, so neither matches the other.
TEST_F(PartitionReportTest, ComparesNamesOf256CharactersWhole) {
    // 3 characters for "OU=" and 7 for ".O=Acme" leave 246 for the filler, which makes 256 in all.
    const std::string unit = "OU=" + std::string(256 - 3 - 7, 'L');
    const std::string longName = unit + ".O=Acme";
    ASSERT_EQ(longName.size(), 256u);
    Start(R"(objects:
  - name: O=Acme
    class: [Organization, Top]
    children:
      - {name: CN=FS1, class: [File Server, Top]}
      - {name: )" +
          unit + R"(, class: [Organizational Unit, Top], partition_root: true}
  - name: O=Acmf
    class: [Organization, Top]
    children:
      - {name: )" +
          unit + R"(, class: [Organizational Unit, Top], partition_root: true}
servers:
  - name: CN=FS1.O=Acme
    partitions: [{root: )" +
          unit + R"(.O=Acmf, type: 0}, {root: )" + longName + R"(, type: 1}]
)");
    UseServerList({"CN=FS1.O=Acme"});

    EXPECT_EQ(DisplayPartition(context_, longName.c_str()), 0);

    // FS1 lists the name under O=Acmf first, as type 0. A comparison of only the first 255
    // characters would match it too and put a Master line before this one.
    EXPECT_EQ(Report(), "\n  partition info:    Secondary on CN=FS1.O=Acme");
}

// One call that fails, with the lines printed before it and the number of buffers given back. For
// example, DSGetPartitionInfo call 4 is FS2's entry for O=Acme, after one entry of FS4, one of FS3
// and FS2's OU=Sales, so only the line of FS4 is out by then. A failed DSAllocBuf leaves nothing
// to free. The other cases free one buffer although several servers were listed, so the same
// buffer serves the whole walk.
struct ListingFailureCase : NamedCase {
    const char* fault;
    const char* report;
    uint32_t buffersFreed;
};

class ListingFailureTest : public ServerReportsTest,
                           public ::testing::WithParamInterface<ListingFailureCase> {};

// Any failing call ends the report with its code, keeps the lines already printed and gives the
// buffer back (counted by a DSFreeBuf fault that never fires).
TEST_P(ListingFailureTest, EndsTheReportAndGivesTheBufferBack) {
    // The fault of the case takes index 0, which puts the counting DSFreeBuf entry at index 1 for
    // the check at the end.
    Start(ServersSnapshot(std::string("faults:\n  - ") + GetParam().fault +
                          "\n  - {op: DSFreeBuf, call: 99, code: -1}\n"));
    UseServerList(kListOrder);

    EXPECT_EQ(DisplayPartition(context_, "O=Acme"), -1);

    EXPECT_EQ(Report(), GetParam().report);
    EXPECT_EQ(Screen(), "\nDSERR: Insufficient space.");
    EXPECT_EQ(FaultCalls(1), GetParam().buffersFreed);
}

// In list order FS4 lists O=Acme, FS3 OU=Sales, FS2 OU=Sales and O=Acme, FS1 [Root] and O=Acme.
INSTANTIATE_TEST_SUITE_P(
    Calls, ListingFailureTest,
    ::testing::Values(ListingFailureCase{"AllocBuf", "{op: DSAllocBuf, code: -1}", "", 0},
                      ListingFailureCase{"ServerName", "{op: DSGetServerName, call: 2, code: -1}",
                                         "\n  partition info:    Read Only on CN=FS4.O=Acme", 1},
                      ListingFailureCase{"PartitionInfo",
                                         "{op: DSGetPartitionInfo, call: 4, code: -1}",
                                         "\n  partition info:    Read Only on CN=FS4.O=Acme", 1}),
    CaseName());

// The text includes its padding, because the type is set right-aligned in twelve columns: "Master"
// has 6 characters and gets 6 spaces, "Subreference" has 12 and gets none.
struct ReplicaTypeCase : NamedCase {
    uint32_t type;
    const char* text;
};

class ReplicaTypeTest : public ServerReportsTest,
                        public ::testing::WithParamInterface<ReplicaTypeCase> {};

TEST_P(ReplicaTypeTest, PrintsTheTypeInATwelveColumnField) {
    Start(R"(objects:
  - name: O=Acme
    class: [Organization, Top]
    partition_root: true
    children: [{name: CN=FS1, class: [File Server, Top]}]
servers:
  - name: CN=FS1.O=Acme
    partitions: [{root: O=Acme, type: )" +
          std::to_string(GetParam().type) + "}]\n");
    UseServerList({"CN=FS1.O=Acme"});

    EXPECT_EQ(DisplayPartition(context_, "O=Acme"), 0);

    EXPECT_EQ(Report(),
              std::string("\n  partition info: ") + GetParam().text + " on CN=FS1.O=Acme");
}

// Types 0 to 4 have names. Others print as "Unknown" with the number filled to at least four
// digits, so 7 gives 0007. With 123456 the text is 14 characters long, wider than the field, and
// is printed whole.
INSTANTIATE_TEST_SUITE_P(AllTypes, ReplicaTypeTest,
                         ::testing::Values(ReplicaTypeCase{"Master", 0, "      Master"},
                                           ReplicaTypeCase{"Secondary", 1, "   Secondary"},
                                           ReplicaTypeCase{"ReadOnly", 2, "   Read Only"},
                                           ReplicaTypeCase{"Subreference", 3, "Subreference"},
                                           ReplicaTypeCase{"Count", 4, "       Count"},
                                           ReplicaTypeCase{"Unknown0007", 7, "Unknown 0007"},
                                           ReplicaTypeCase{"Unknown123456", 123456,
                                                           "Unknown 123456"}),
                         CaseName());

// FS1 holds so many partitions, with long names, that its listing needs several buffers.
class ManyPartitionsTest : public ServerReportsTest {
  protected:
    // The 150 full names, ".O=Acme" included, come to 8440 characters. If this number or the names
    // are made smaller, the listing may fit in one buffer and the tests below lose their point.
    static constexpr int kUnits = 150;

    static std::string UnitName(int i) {
        return "OU=Department number " + std::to_string(i) + " of the very large company";
    }

    // FS1 holds all units as type 1 and FS2 only the last one as type 0, so the two servers can be
    // told apart in the report. The faults go at the end of the snapshot and must be a complete
    // top-level block, or empty for none.
    void StartManyPartitions(const std::string& faults) {
        std::string body = "objects:\n  - name: O=Acme\n    class: [Organization, Top]\n"
                           "    partition_root: true\n    children:\n"
                           "      - {name: CN=FS1, class: [File Server, Top]}\n"
                           "      - {name: CN=FS2, class: [File Server, Top]}\n";
        std::string partitions;
        for (int i = 0; i < kUnits; ++i) {
            body += "      - {name: \"" + UnitName(i) +
                    "\", class: [Organizational Unit, Top], partition_root: true}\n";
            partitions += "      - {root: \"" + UnitName(i) + ".O=Acme\", type: 1}\n";
        }
        body += "servers:\n  - name: CN=FS1.O=Acme\n    partitions:\n" + partitions;
        body += "  - name: CN=FS2.O=Acme\n    partitions: [{root: \"" + UnitName(kUnits - 1) +
                ".O=Acme\", type: 0}]\n";
        Start(body + faults);
        UseServerList({"CN=FS1.O=Acme", "CN=FS2.O=Acme"});
    }
};

TEST_F(ManyPartitionsTest, ListsAServerToItsEndBeforeTheNext) {
    StartManyPartitions("");

    // The last unit is looked for because FS1 does not give it in its first portion. Going on to
    // FS2 after that portion would lose the Secondary line.
    EXPECT_EQ(DisplayPartition(context_, (UnitName(kUnits - 1) + ".O=Acme").c_str()), 0);

    EXPECT_EQ(Report(), "\n  partition info:    Secondary on CN=FS1.O=Acme"
                        "\n  partition info:       Master on CN=FS2.O=Acme");
}

TEST_F(ManyPartitionsTest, TheListingOfOneServerTakesMoreThanOneCall) {
    // Fires only if FS1 is asked a second time, for its next portion.
    StartManyPartitions(
        "faults: [{op: DSListPartitions, server: CN=FS1.O=Acme, call: 2, code: -642}]\n");

    EXPECT_EQ(DisplayPartition(context_, (UnitName(kUnits - 1) + ".O=Acme").c_str()), -642);

    // Empty because the first portion of FS1, which did arrive, does not contain the unit looked
    // for.
    EXPECT_EQ(Report(), "");
    EXPECT_EQ(Screen(), "\nDSERR: Invalid iteration.");
}

} // namespace
} // namespace treescan::testing
