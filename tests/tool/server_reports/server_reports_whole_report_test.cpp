#include "support/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace treescan::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct WholeReport {
    ToolResult run;
    std::string report;
};

// Runs the tool over a fixture with the report going to a file; "4" hides attributes that hold
// no value, which keeps the report small.
WholeReport RunOnFixture(const std::string& fixture) {
    const std::string reportPath = MakeTempDir() + "/report.txt";
    WholeReport result;
    result.run = RunTreescan("4" + KeysForReportFile(reportPath),
                             {{"DS_DIRECTORY", FixturePath("server_reports/" + fixture)}});
    result.report = ReadFile(reportPath);
    return result;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(ServerReportsWholeReport, ReplicasAuditStatusAndVolumes) {
    WholeReport result = RunOnFixture("servers.yaml");

    ASSERT_EQ(result.run.exitCode, 0) << result.run.errors;
    EXPECT_EQ(CompareWithExpected(result.report, "server_reports/servers.expected"), "");
}

// The audit failure shows on the screen only; the volume report's error lines go into the file;
// FS2's connection is obtained once (a second DSGetConnectionSlot would fail).
TEST(ServerReportsWholeReport, FailuresOfTheServerReports) {
    WholeReport result = RunOnFixture("servers_faults.yaml");

    ASSERT_EQ(result.run.exitCode, 0) << result.run.errors;
    EXPECT_EQ(CompareWithExpected(result.report, "server_reports/servers_faults.expected"), "");
    EXPECT_EQ(Count(result.run.screen, "\nDisplayAuditStatus:  Error reading audit status."
                                       "\nDSERR: Auditing failed."),
              1u);
    EXPECT_THAT(result.report, Not(HasSubstr("DisplayAuditStatus")));
}

TEST(ServerReportsWholeReport, NoFileServerInTheTree) {
    WholeReport result = RunOnFixture("no_servers.yaml");

    ASSERT_EQ(result.run.exitCode, 0) << result.run.errors;
    EXPECT_EQ(CompareWithExpected(result.report, "server_reports/no_servers.expected"), "");
    // [Root] and O=Acme are partition roots.
    EXPECT_EQ(Count(result.run.screen, "\nDisplayPartition: No file server found!"), 2u);
    EXPECT_THAT(result.report, Not(HasSubstr("DisplayPartition")));
}

} // namespace
} // namespace treescan::testing
