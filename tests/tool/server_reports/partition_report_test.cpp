#include "server_reports_fixture.h"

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

const std::vector<std::string> kListOrder = {"CN=FS4.O=Acme", "CN=FS3.O=Acme", "CN=FS2.O=Acme",
                                             "CN=FS1.O=Acme"};

using PartitionReportTest = ServerReportsTest;

TEST_F(PartitionReportTest, ListsEveryReplicaInTheOrderOfTheServerList) {
    Start(ServersSnapshot());
    UseServerList(kListOrder);

    EXPECT_EQ(DisplayPartition(context_, "O=Acme"), 0);

    EXPECT_EQ(Report(), "\n  partition info:    Read Only on CN=FS4.O=Acme"
                        "\n  partition info:    Secondary on CN=FS2.O=Acme"
                        "\n  partition info:       Master on CN=FS1.O=Acme");
    EXPECT_EQ(Screen(), "");
    EXPECT_EQ(serverList, nullptr); // the cursor is left at the end of the list
}

TEST_F(PartitionReportTest, MatchesANameThatDiffersOnlyInCase) {
    Start(ServersSnapshot());
    UseServerList({"CN=FS2.O=Acme"});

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
    EXPECT_EQ(FaultCalls(0), 1u);
}

TEST_F(PartitionReportTest, AFailingServerStopsTheReport) {
    Start(ServersSnapshot("faults: [{op: DSListPartitions, server: CN=FS2.O=Acme, code: -625}]\n"));
    UseServerList(kListOrder);

    EXPECT_EQ(DisplayPartition(context_, "O=Acme"), -625);

    EXPECT_EQ(Report(), "\n  partition info:    Read Only on CN=FS4.O=Acme");
    EXPECT_EQ(Screen(), "\nDSERR: Transport failure.");
    EXPECT_EQ(serverList, &servers_[3]); // on the entry after the server where it stopped
}

TEST_F(PartitionReportTest, AnEmptyServerListIsReportedOnTheConsoleOnly) {
    Start(ServersSnapshot());
    UseServerList({});

    EXPECT_EQ(DisplayPartition(context_, "O=Acme"), ERR_NO_FILE_SERVER);

    EXPECT_EQ(Report(), "");
    EXPECT_EQ(Screen(), "\nDisplayPartition: No file server found!");
}

struct ReplicaTypeCase {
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

INSTANTIATE_TEST_SUITE_P(
    AllTypes, ReplicaTypeTest,
    ::testing::Values(ReplicaTypeCase{0, "      Master"}, ReplicaTypeCase{1, "   Secondary"},
                      ReplicaTypeCase{2, "   Read Only"}, ReplicaTypeCase{3, "Subreference"},
                      ReplicaTypeCase{4, "       Count"}, ReplicaTypeCase{7, "Unknown 0007"},
                      ReplicaTypeCase{123456, "Unknown 123456"}));

// FS1 holds so many partitions, with long names, that its listing needs several buffers.
class ManyPartitionsTest : public ServerReportsTest {
  protected:
    static constexpr int kUnits = 150;

    static std::string UnitName(int i) {
        return "OU=Department number " + std::to_string(i) + " of the very large company";
    }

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

    EXPECT_EQ(DisplayPartition(context_, (UnitName(kUnits - 1) + ".O=Acme").c_str()), 0);

    EXPECT_EQ(Report(), "\n  partition info:    Secondary on CN=FS1.O=Acme"
                        "\n  partition info:       Master on CN=FS2.O=Acme");
}

TEST_F(ManyPartitionsTest, TheListingOfOneServerTakesMoreThanOneCall) {
    // Fires only if FS1 is asked a second time, for its next portion.
    StartManyPartitions(
        "faults: [{op: DSListPartitions, server: CN=FS1.O=Acme, call: 2, code: -642}]\n");

    EXPECT_EQ(DisplayPartition(context_, (UnitName(kUnits - 1) + ".O=Acme").c_str()), -642);

    EXPECT_EQ(Report(), "");
    EXPECT_EQ(Screen(), "\nDSERR: Invalid iteration.");
}

} // namespace
} // namespace treescan::testing
