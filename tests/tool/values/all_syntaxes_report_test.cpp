// The whole report of one object that holds an attribute of every syntax, single- and
// multi-valued, compared byte for byte with its expected file.
#include "support/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace treescan::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

ToolResult RunFromValuesObject(const std::string& fixture, const std::string& report) {
    // The line feed after the key "1" goes with the key; the next line is the starting object.
    return RunTreescan("1\nCN=Values.O=Acme\n" + KeysForReportFile(report),
                       {{"DS_DIRECTORY", FixturePath("values/" + fixture)}});
}

TEST(AllSyntaxesReport, MatchesTheExpectedFile) {
    std::string report = MakeTempDir() + "/report.txt";
    ToolResult result = RunFromValuesObject("all_syntaxes.yaml", report);
    EXPECT_EQ(result.exitCode, 0) << result.screen << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(CompareWithExpected(ReadFile(report), "values/all_syntaxes.expected"), "");
    // Nothing of the values goes to the screen while the report goes to a file.
    EXPECT_THAT(result.screen, Not(HasSubstr("DisplayAttribute")));
    EXPECT_THAT(result.screen, Not(HasSubstr("PrintTimeMap")));
}

// A stream whose read fails ends its display with a message on the screen; the report goes on
// with the attributes after it.
TEST(AllSyntaxesReport, FailedStreamReadEndsOnlyThatValue) {
    std::string report = MakeTempDir() + "/report.txt";
    ToolResult result = RunFromValuesObject("stream_read_fails.yaml", report);
    EXPECT_EQ(result.exitCode, 0) << result.screen << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_THAT(result.screen, HasSubstr("\nDisplayAttribute: Error reading stream. (9)"));
    std::string text = ReadFile(report);
    EXPECT_THAT(text, HasSubstr("(21 Sv----------------)  Script\r\n      ==> \r\n(27 "));
    EXPECT_THAT(text, HasSubstr("Total Leaf Objects             1"));
}

} // namespace
} // namespace treescan::testing
