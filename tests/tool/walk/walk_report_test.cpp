// Whole reports of small fixture trees, compared byte for byte with their expected files.
#include "support/named_case.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace treescan::testing {
namespace {

struct ScreenText {
    std::string text;
    size_t times; // how often it shows on the screen
};

struct ReportCase : NamedCase {
    const char* fixture; // walk/<fixture>.yaml
    std::string start;   // the starting object as typed
    int exitCode;
    std::vector<ScreenText> screen;
};

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

const std::string kNoAccessTwice = "\nDSERR: No access.\nListObjects: Error from recursive call.  "
                                   "Continuing execution.\nDSERR: No access.";

const ReportCase kCases[] = {
    {"order", "org", "O=Org", 0, {}},
    {"containers_only", "org", "O=Boxes", 0, {}},
    {"leaf_start", "org", "CN=A.O=Org", 0, {}},
    {"root_typed", "small", "[root]", 0, {{"\nDisplayPartition: No file server found!", 1}}},
    {"empty_start", "small", "", 0, {{"\nDisplayPartition: No file server found!", 1}}},
    {"big_container", "big", "O=Big", 0, {}},
    {"unlistable", "unlistable", "O=Org", 0, {{kNoAccessTwice, 1}, {"\nDSERR: ", 2}}},
    {"classless",
     "classless",
     "O=Org",
     0,
     {{"\nGetObjectClass: Error in DSRead. (-672)\nDSERR: No access." + kNoAccessTwice, 1},
      {"\nDSERR: ", 3}}},
    {"many_servers", "many_servers", "O=Org", 0, {}},
    {"search_fails",
     "search_fails",
     "O=Org",
     1,
     {{"\nDSERR: Transport failure.\nMain: Error returned from BuildServerList. (-625)", 1}}},
    {"no_servers", "no_servers", "O=Org", 0, {{"\nDisplayPartition: No file server found!", 2}}},
};

class WalkReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(WalkReport, MatchesTheExpectedFile) {
    const ReportCase& c = GetParam();
    std::string report = MakeTempDir() + "/report.txt";
    // "4" leaves out attributes without a value, to keep the reports compact. The line feed
    // after the key "1" goes with the key, so the line after it is the starting object, even
    // an empty one.
    ToolResult result =
        RunTreescan("41\n" + c.start + "\n" + KeysForReportFile(report),
                    {{"DS_DIRECTORY", FixturePath(std::string("walk/") + c.fixture + ".yaml")}});
    EXPECT_EQ(result.exitCode, c.exitCode) << result.screen << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(CompareWithExpected(ReadFile(report), std::string("walk/") + c.name + ".expected"),
              "");
    for (const ScreenText& text : c.screen)
        EXPECT_EQ(Occurrences(result.screen, text.text), text.times) << text.text << "\n"
                                                                     << result.screen;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WalkReport, ::testing::ValuesIn(kCases), CaseName());

} // namespace
} // namespace treescan::testing
