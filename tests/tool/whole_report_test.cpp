// Whole reports of fixture trees, compared byte for byte with their expected files. A new case
// is a snapshot, an expected file and one row of the table.
#include "support/named_case.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace treescan::testing {
namespace {

struct TextCount {
    std::string text;
    size_t times; // how often it occurs; 0: not at all
};

struct WholeReportCase : NamedCase {
    const char* snapshot; // under tests/fixtures
    std::string keys;     // the options typed before the report file is chosen and the run starts
    const char* expected; // the expected report file under tests/fixtures
    int exitCode = 0;
    std::vector<TextCount> screen = {}; // texts on the screen and how often each shows
    std::vector<TextCount> report = {}; // texts in the report file and how often each shows
};

// "4" leaves out attributes without a value, which keeps the reports compact.
const std::string kNoEmptyAttributes = "4";
// The line feed after the key "1" goes with the key, so the line after it is the starting
// object, even an empty one.
std::string StartAt(const std::string& object) {
    return "1\n" + object + "\n";
}
std::string WalkFrom(const std::string& object) {
    return kNoEmptyAttributes + StartAt(object);
}

const std::string kNoFileServer = "\nDisplayPartition: No file server found!";
const std::string kUnlistedBlock = "Total objects                  4\n\nIncomplete report: 1 "
                                   "omission\n  OU=X.O=Org: not listed: No access. (-672)";
const std::string kNoAccessTwice = "\nDSERR: No access.\nListObjects: Error from recursive call.  "
                                   "Continuing execution.\nDSERR: No access.";

const WholeReportCase kCases[] = {
    // The walk: order, headings, starting objects, failures of the listing.
    {{"walk_order"}, "walk/org.yaml", WalkFrom("O=Org"), "walk/order.expected"},
    {{"walk_containers_only"},
     "walk/org.yaml",
     WalkFrom("O=Boxes"),
     "walk/containers_only.expected"},
    {{"walk_leaf_start"}, "walk/org.yaml", WalkFrom("CN=A.O=Org"), "walk/leaf_start.expected"},
    {{"walk_root_typed"},
     "walk/small.yaml",
     WalkFrom("[root]"),
     "walk/root_typed.expected",
     0,
     {{kNoFileServer, 1}}},
    {{"walk_empty_start"},
     "walk/small.yaml",
     WalkFrom(""),
     "walk/empty_start.expected",
     0,
     {{kNoFileServer, 1}}},
    // Full names of 256 characters, the longest the client takes, reported in full; from the
    // empty starting object each formed name ends in "." and has 257 characters.
    {{"walk_longest_names_root_typed"},
     "walk/longest_names.yaml",
     WalkFrom("[Root]"),
     "walk/longest_names_root_typed.expected",
     0,
     {{kNoFileServer, 1}, {"too long", 0}}},
    {{"walk_longest_names_empty_start"},
     "walk/longest_names.yaml",
     WalkFrom(""),
     "walk/longest_names_empty_start.expected",
     0,
     {{kNoFileServer, 1}, {"too long", 0}}},
    {{"walk_big_container"}, "walk/big.yaml", WalkFrom("O=Big"), "walk/big_container.expected"},
    // A report that lacks objects ends with what it lacks, on the screen too, and exit code 3.
    {{"walk_unlistable"},
     "walk/unlistable.yaml",
     WalkFrom("O=Org"),
     "walk/unlistable.expected",
     3,
     {{kNoAccessTwice, 1}, {"\nDSERR: ", 2}, {kUnlistedBlock, 1}}},
    {{"walk_classless"},
     "walk/classless.yaml",
     WalkFrom("O=Org"),
     "walk/classless.expected",
     3,
     {{"\nGetObjectClass: Error in DSRead. (-672)\nDSERR: No access." + kNoAccessTwice, 1},
      {"\nDSERR: ", 3},
      {"\n  CN=C.OU=X.O=Org: class not read: No access. (-672)", 1}}},
    // The second portion of the starting object's listing fails: the leaves of the first are
    // reported, its containers are not; a failed run, with what the report lacks on the screen
    // where the totals would stand.
    {{"walk_listing_cut_short"},
     "walk/cut_short.yaml",
     WalkFrom("O=Big"),
     "walk/cut_short.expected",
     1,
     {{"\n\nIncomplete report: 1 omission\n  O=Big: listing cut short: Transport failure. "
       "(-625); 8 left out\nProgram Terminate.",
       1}}},
    {{"walk_many_servers"},
     "walk/many_servers.yaml",
     WalkFrom("O=Org"),
     "walk/many_servers.expected"},
    {{"walk_search_fails"},
     "walk/search_fails.yaml",
     WalkFrom("O=Org"),
     "walk/search_fails.expected",
     1,
     {{"\nDSERR: Transport failure.\nMain: Error returned from BuildServerList. (-625)", 1}}},
    {{"walk_no_servers"},
     "walk/no_servers.yaml",
     WalkFrom("O=Org"),
     "walk/no_servers.expected",
     0,
     {{kNoFileServer, 2}}},
    // The server reports: replicas, audit status and volumes.
    {{"server_reports"},
     "server_reports/servers.yaml",
     kNoEmptyAttributes,
     "server_reports/servers.expected"},
    // The audit failure shows on the screen only; the volume report's error lines go into the
    // file; FS2's connection is obtained once (a second DSGetConnectionSlot would fail).
    {{"server_reports_faults"},
     "server_reports/servers_faults.yaml",
     kNoEmptyAttributes,
     "server_reports/servers_faults.expected",
     0,
     {{"\nDisplayAuditStatus:  Error reading audit status.\nDSERR: Auditing failed.", 1}},
     {{"DisplayAuditStatus", 0}}},
    // [Root] and O=Acme are partition roots, and no file server holds them.
    {{"server_reports_no_servers"},
     "server_reports/no_servers.yaml",
     kNoEmptyAttributes,
     "server_reports/no_servers.expected",
     0,
     {{kNoFileServer, 2}},
     {{"DisplayPartition", 0}}},
    // One object with an attribute of every syntax, single- and multi-valued. Nothing of the
    // values goes to the screen while the report goes to a file.
    {{"values_all_syntaxes"},
     "values/all_syntaxes.yaml",
     StartAt("CN=Values.O=Acme"),
     "values/all_syntaxes.expected",
     0,
     {{"DisplayAttribute", 0}, {"PrintTimeMap", 0}}},
    // UTF-8 texts: wrapped between characters, a character counted as one column where values,
    // placeholders and headings are aligned.
    {{"values_japanese"}, "values/japanese.yaml", StartAt("O=Acme"), "values/japanese.expected"},
};

class WholeReport : public ::testing::TestWithParam<WholeReportCase> {};

TEST_P(WholeReport, MatchesTheExpectedFile) {
    const WholeReportCase& c = GetParam();
    ReportRun result = RunWithReportFile(c.snapshot, c.keys);
    EXPECT_EQ(result.run.exitCode, c.exitCode) << result.run.screen << result.run.errors;
    EXPECT_EQ(result.run.errors, "");
    EXPECT_EQ(CompareWithExpected(result.report, c.expected), "");
    for (const TextCount& text : c.screen)
        EXPECT_EQ(Occurrences(result.run.screen, text.text), text.times) << text.text << "\n"
                                                                         << result.run.screen;
    for (const TextCount& text : c.report)
        EXPECT_EQ(Occurrences(result.report, text.text), text.times) << text.text;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WholeReport, ::testing::ValuesIn(kCases), CaseName());

} // namespace
} // namespace treescan::testing
