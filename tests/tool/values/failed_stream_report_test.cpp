// A stream whose read fails in a whole run: its display ends with a message on the screen, the
// report goes on with the attributes after it, and ends saying that the value was cut (exit
// code 3).
#include "support/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace treescan::testing {
namespace {

using ::testing::HasSubstr;

TEST(FailedStreamReport, EndsOnlyThatValue) {
    // The line feed after the key "1" goes with the key; the next line is the starting object.
    ReportRun result = RunWithReportFile("values/stream_read_fails.yaml", "1\nCN=Values.O=Acme\n");
    EXPECT_EQ(result.run.exitCode, 3) << result.run.screen << result.run.errors;
    EXPECT_EQ(result.run.errors, "");
    EXPECT_THAT(result.run.screen, HasSubstr("\nDisplayAttribute: Error reading stream. (9)"));
    EXPECT_THAT(result.report, HasSubstr("(21 Sv----------------)  Script\r\n      ==> \r\n(27 "));
    EXPECT_THAT(result.report, HasSubstr("Total Leaf Objects             1"));
    const std::string lacks = "\n\nIncomplete report: 1 omission\n  CN=Values.O=Acme: value of "
                              "Script cut: stream read failed (error 9); 1 left out";
    EXPECT_TRUE(result.run.screen.ends_with(lacks)) << result.run.screen;
    std::string fileLacks = lacks;
    for (size_t at = 0; (at = fileLacks.find('\n', at)) != std::string::npos; at += 2)
        fileLacks.replace(at, 1, "\r\n");
    EXPECT_TRUE(result.report.ends_with(fileLacks)) << result.report;
}

} // namespace
} // namespace treescan::testing
