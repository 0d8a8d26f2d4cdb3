// A stream whose read fails in a whole run: its display ends with a message on the screen, and
// the report goes on with the attributes after it.
#include "support/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace treescan::testing {
namespace {

using ::testing::HasSubstr;

TEST(FailedStreamReport, EndsOnlyThatValue) {
    // The line feed after the key "1" goes with the key; the next line is the starting object.
    ReportRun result = RunWithReportFile("values/stream_read_fails.yaml", "1\nCN=Values.O=Acme\n");
    EXPECT_EQ(result.run.exitCode, 0) << result.run.screen << result.run.errors;
    EXPECT_EQ(result.run.errors, "");
    EXPECT_THAT(result.run.screen, HasSubstr("\nDisplayAttribute: Error reading stream. (9)"));
    EXPECT_THAT(result.report, HasSubstr("(21 Sv----------------)  Script\r\n      ==> \r\n(27 "));
    EXPECT_THAT(result.report, HasSubstr("Total Leaf Objects             1"));
}

} // namespace
} // namespace treescan::testing
