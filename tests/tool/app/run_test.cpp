// Whole runs of the program: keys on standard input, the screen as plain text on standard output.
#include "support/named_case.h"
#include "support/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using treescan::testing::CaseName;
using treescan::testing::CompareWithExpected;
using treescan::testing::FixturePath;
using treescan::testing::KeysForReportFile;
using treescan::testing::kUnsetVariable;
using treescan::testing::MakeTempDir;
using treescan::testing::NamedCase;
using treescan::testing::Occurrences;
using treescan::testing::ReadFile;
using treescan::testing::RunTreescan;
using treescan::testing::ToolResult;

// The length test comes first because the subtraction is unsigned: with a text of 3 characters and
// an end of 9 it would wrap to a huge offset and compare would throw.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// F_OK asks only whether the path exists, so a file that cannot be read still counts.
bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// Gives each test a temporary directory of its own and a report path inside it. The report file
// itself is not created here, so a test can check whether the program made it.
class Run : public ::testing::Test {
  protected:
    void TearDown() override {
        // The report goes first because remove deletes a directory only when it is empty. Results
        // are ignored, as a test may end without a report file.
        std::remove(report_.c_str());
        std::remove(directory_.c_str());
    }
    // Takes the snapshot's full path and hands it over in DS_DIRECTORY; the report's name travels
    // as typed keys.
    ToolResult RunWithReportFile(const std::string& snapshot) {
        return RunTreescan(KeysForReportFile(report_), {{"DS_DIRECTORY", snapshot}});
    }
    // Must stay declared before report_: members are initialised in declaration order, and report_
    // is built from this one.
    std::string directory_ = MakeTempDir();
    std::string report_ = directory_ + "/report.txt";
};

const char kSmallTree[] = "app/small_tree.yaml";
// Written with bare line feeds, as the screen text has them. A comparison with the report file
// needs CR LF in their place.
const char kTotalsOfSmallTree[] = "\n\nTotal Leaf Objects             3"
                                  "\nTotal Container Objects        3"
                                  "\n                         ---------"
                                  "\nTotal objects                  6";

// The name is typed and ended with a line end before Q, so the test shows that choosing a report
// file does not yet create it.
TEST_F(Run, QuitAsTheFirstKeyCreatesNothing) {
    ToolResult result = RunTreescan("5" + report_ + "\nQ", {});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(Exists(report_));
    EXPECT_TRUE(EndsWith(result.screen, "Option: Q")) << result.screen;
    EXPECT_EQ(result.errors, "");
}

TEST_F(Run, KeyboardInputThatEndsEarlyActsAsQuit) {
    // The three inputs stop at different points: before the first key, after an option that needs
    // no further text, and after 5, where a file name should follow.
    for (const char* keys : {"", "2", "5"}) {
        ToolResult result = RunTreescan(keys, {});
        EXPECT_EQ(result.exitCode, 0) << keys;
        EXPECT_TRUE(EndsWith(result.screen, "Option: ")) << keys << result.screen;
    }
}

TEST_F(Run, ACompleteRunIntoAFile) {
    // The leaf, container and total counts checked below, 3 + 3 = 6, are those of this snapshot,
    // so a change to the fixture has to be carried into kTotalsOfSmallTree.
    ToolResult result = RunWithReportFile(FixturePath(kSmallTree));
    ASSERT_EQ(result.exitCode, 0) << result.screen << result.errors;
    std::string report = ReadFile(report_);
    std::string legend = ReadFile(FixturePath("app/legend.report"));
    // Compares only as much of the report as the legend is long, which pins the legend to the very
    // start of the file.
    EXPECT_EQ(report.substr(0, legend.size()), legend);
    std::string fileTotals = kTotalsOfSmallTree;
    // The search resumes at + 2, past the pair just written; from at + 1 it would find the same
    // line feed again and never end. For the leading "\n\n", the first pair lands at 0 and the
    // second line feed is then found at 2.
    for (size_t at = fileTotals.find('\n'); at != std::string::npos;
         at = fileTotals.find('\n', at + 2))
        fileTotals.replace(at, 1, "\r\n");
    EXPECT_TRUE(EndsWith(report, fileTotals)) << report.substr(report.size() - 200);
    // A CR LF pair also counts as one line feed, so the two counts agree only when no line feed
    // stands alone.
    EXPECT_EQ(Occurrences(report, "\n"), Occurrences(report, "\r\n"))
        << "every line ends with CR LF";
    // No legend and no wait on the screen; the totals once more at the end.
    EXPECT_THAT(result.screen, Not(HasSubstr("abbreviations")));
    EXPECT_THAT(result.screen, Not(HasSubstr("Press any key")));
    EXPECT_TRUE(EndsWith(result.screen, kTotalsOfSmallTree)) << result.screen;
}

TEST_F(Run, ACompleteRunOnTheScreen) {
    // C is the only key sent. The wait for a key therefore meets the end of the input, and the run
    // still has to go on to its totals.
    ToolResult result = RunTreescan("C", {{"DS_DIRECTORY", FixturePath(kSmallTree)}});
    ASSERT_EQ(result.exitCode, 0) << result.screen << result.errors;
    // The line end and the blanks are part of the search text, so the indentation is checked along
    // with the words.
    size_t legend = result.screen.find("\n        This program uses the following");
    size_t wait = result.screen.find("\n                         Press any key to continue");
    ASSERT_NE(legend, std::string::npos);
    ASSERT_NE(wait, std::string::npos);
    EXPECT_LT(legend, wait);
    EXPECT_THAT(result.screen, HasSubstr("LEAF OBJECT: CN=Ann.O=App"));
    // With no report file the screen is the report, so totals repeated at the end, as a run into a
    // file does, would give 2 here.
    EXPECT_EQ(Occurrences(result.screen, "Total objects"), 1u);
    EXPECT_TRUE(EndsWith(result.screen, kTotalsOfSmallTree)) << result.screen;
}

TEST_F(Run, LowerCaseContinue) {
    ToolResult result = RunTreescan("c", {{"DS_DIRECTORY", FixturePath(kSmallTree)}});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(EndsWith(result.screen, kTotalsOfSmallTree));
}

// Running out of memory while the client starts ends the run as any failure of NetCallsInit
// does: the client's one line on standard error, the code on the screen, exit code 1.
TEST_F(Run, OutOfMemoryAtStartIsOneLineAndExitCode1) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow memory, so the program cannot "
                    "start under an address-space limit";
#endif
    constexpr size_t kAddressSpace = size_t{256} << 20;
    // A snapshot of 16 MB whose one object names four million classes: the client reads the
    // file a range at a time, but its lists of the object's classes take more than 256 MiB.
    const std::string huge = MakeTempDir() + "/huge.yaml";
    std::string classes;
    for (int i = 0; i < 4'000'000; ++i)
        classes += i == 0 ? "Top" : ",Top";
    std::ofstream(huge) << "objects:\n  - {name: CN=A, class: [" << classes << "]}\n";
    ToolResult result = RunTreescan({}, "C", {{"DS_DIRECTORY", huge}}, kAddressSpace);
    std::filesystem::remove_all(std::filesystem::path(huge).parent_path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors, huge + ": out of memory\n");
    EXPECT_TRUE(EndsWith(result.screen, "Main: Error returned from NetCallsInit. (-301)"
                                        "\nDSERR: Not enough memory.\nProgram Terminate."))
        << result.screen;
}

// One fault and its traces. screenEnd is matched against the tail of the screen only, while
// expectedReport names a file that the whole report must equal.
struct DirectoryFailureCase : NamedCase {
    const char* snapshot;
    const char* screenEnd;
    const char* expectedReport;
};

// Joins the fixture's temporary report path with the case parameter, so that each case runs in its
// own directory.
class DirectoryPhaseFailure : public Run,
                              public ::testing::WithParamInterface<DirectoryFailureCase> {};

// A failure in the directory phase: its lines on the screen, the report file's end, exit code 1.
TEST_P(DirectoryPhaseFailure, EndsTheRunWithItsMessage) {
    const DirectoryFailureCase& c = GetParam();
    ToolResult result = RunWithReportFile(FixturePath(c.snapshot));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(EndsWith(result.screen, c.screenEnd)) << result.screen;
    // A complete run repeats its totals on the screen. After a failure they must be missing there,
    // even where the report file ends with totals of zero.
    EXPECT_THAT(result.screen, Not(HasSubstr("Total objects")));
    // CompareWithExpected gives an empty string on a match, so a failing check prints its text as
    // the difference.
    EXPECT_EQ(CompareWithExpected(ReadFile(report_), c.expectedReport), "");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DirectoryPhaseFailure,
    ::testing::Values(
        DirectoryFailureCase{"MissingSnapshot", "app/missing.yaml",
                             "Option: CMain: Error returned from NetCallsInit. (-319)"
                             "\nDSERR: System error.\nProgram Terminate.",
                             "app/legend.report"},
        DirectoryFailureCase{"UnicodeTables", "app/unicode_fault.yaml",
                             "\nMain: Error returned from InitUnicode. (-348)"
                             "\nDSERR: Unicode file not found.\nProgram Terminate.",
                             "app/legend.report"},
        DirectoryFailureCase{"ContextCreation", "app/context_fault.yaml",
                             "Option: C\nDSERR: Failure to create context..\nProgram Terminate.",
                             "app/legend_and_zero_totals.report"},
        DirectoryFailureCase{"NameContext", "app/name_context_fault.yaml",
                             "Option: C\nDSERR: Bad context.\nProgram Terminate.",
                             "app/legend_and_zero_totals.report"},
        DirectoryFailureCase{"ContextFlagsRead", "app/flags_get_fault.yaml",
                             "Option: C\nDSERR: Bad context.\nProgram Terminate.",
                             "app/legend_and_zero_totals.report"},
        DirectoryFailureCase{"ContextFlagsSet", "app/flags_set_fault.yaml",
                             "Option: C\nDSERR: Invalid handle.\nProgram Terminate.",
                             "app/legend_and_zero_totals.report"},
        DirectoryFailureCase{"ServerList", "app/server_list_fault.yaml",
                             "\nMain: Error returned from BuildServerList. (-625)"
                             "\nDSERR: Transport failure.\nProgram Terminate.",
                             "app/legend_and_zero_totals.report"},
        // The walk's failure leaves the starting object out: the report says so after its
        // totals, and the screen where the totals would stand.
        DirectoryFailureCase{"Walk", "app/walk_fault.yaml",
                             "\nMain: Error returned from ListObjects. (-672)\nDSERR: No "
                             "access.\n\nIncomplete report: 1 omission"
                             "\n  \"\": not listed: No access. (-672)\nProgram Terminate.",
                             "app/walk_fault.report"}),
    CaseName());

TEST_F(Run, TheClientSaysWhyASnapshotCannotBeRead) {
    ToolResult result = RunWithReportFile(FixturePath("app/missing.yaml"));
    // Only the file's name is looked for, which leaves the wording of the client's message free to
    // change.
    EXPECT_THAT(result.errors, HasSubstr("missing.yaml"));
}

TEST_F(Run, AFullNameLongerThanTheClientTakesEndsTheRun) {
    // The leaf's full name has 257 characters; the walk would report one of 256.
    ToolResult result = RunWithReportFile(FixturePath("app/too_long_name.yaml"));
    EXPECT_EQ(result.exitCode, 1);
    // The numbers after the file name depend on where the name stands in the fixture, so adding or
    // removing lines above it there breaks this check.
    EXPECT_THAT(result.errors, HasSubstr("too_long_name.yaml:30:15: full name \"CN=aaa"));
    EXPECT_THAT(result.errors, HasSubstr("is longer than 256 characters"));
}

TEST_F(Run, AReportFileThatCannotBeCreated) {
    // One name lies in a directory that does not exist, the other is empty. For the empty one the
    // expected message closes with "file ." and nothing between.
    for (const std::string& name : {directory_ + "/no/such/dir/report.txt", std::string()}) {
        // The line end right after 5 does not count as the name, since the message must show the
        // text after it. For the empty name the keys are "5\n\nC", and the second line end enters
        // it.
        ToolResult result = RunTreescan("5\n" + name + "\nC", {});
        EXPECT_EQ(result.exitCode, 1) << name;
        EXPECT_TRUE(EndsWith(result.screen, "Option: C\nError creating file " + name + "."))
            << result.screen;
    }
}

TEST_F(Run, APropertyListThatCannotBeOpened) {
    // The file is never created, so opening it must fail. The message is expected after C, not
    // when the name is typed.
    std::string name = directory_ + "/properties.txt";
    ToolResult result = RunTreescan("6" + name + "\nC", {});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(EndsWith(result.screen, "Option: C\nError opening file " + name + "."))
        << result.screen;
}

TEST_F(Run, AFailedReportWriteEndsTheRun) {
    // /dev/full can be opened but refuses data as a full disk does, so the failure comes from the
    // write and not from creating the file.
    ToolResult result =
        RunTreescan(KeysForReportFile("/dev/full"), {{"DS_DIRECTORY", FixturePath(kSmallTree)}});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(EndsWith(result.screen, "\nvarprint: Error writing to file!")) << result.screen;
    EXPECT_THAT(result.screen, Not(HasSubstr("Total objects")));
}

// A script whose starting object names nothing makes no report and fails: the name is refused,
// asked again, and the input ends before another comes.
TEST(OptionsScript, ARefusedStartingObjectAtTheEndOfTheInputIsAFailure) {
    const std::string tree = FixturePath("app/options.yaml");
    ToolResult result = RunTreescan("1No.Such.Thing\nC", {{"DS_DIRECTORY", tree}});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.screen,
                HasSubstr("No report: the input ended after a starting object was refused."));
    EXPECT_THAT(result.screen, Not(HasSubstr("Total objects")));
}

// Without TZ the times are the machine's own local time (its /etc/localtime), as date shows them.
TEST(LocalTimes, WithoutTzAreTheMachinesOwn) {
    const std::string tree = FixturePath(kSmallTree);
    ToolResult unset =
        RunTreescan("C", {{"DS_DIRECTORY", tree}, {"TZ", std::string(kUnsetVariable)}});
    ToolResult machine = RunTreescan("C", {{"DS_DIRECTORY", tree}, {"TZ", ":/etc/localtime"}});
    ASSERT_EQ(unset.exitCode, 0) << unset.errors;
    EXPECT_EQ(unset.screen, machine.screen);
}

TEST(CommandLine, HelpShowsTheUsage) {
    for (const char* flag : {"--help", "-h"}) {
        ToolResult result = RunTreescan(std::vector<std::string>{flag}, "", {});
        EXPECT_EQ(result.exitCode, 0) << flag;
        EXPECT_EQ(result.errors, "") << flag;
        for (const char* part : {"Usage: treescan", "options screen", "  1  ", "  6  ", "  C  ",
                                 "  Q  ", ".yaml", ".ldif", "ldap://", "ldaps://", "ldapi://",
                                 "Exit code 3: the report lacks objects or values"})
            EXPECT_THAT(result.screen, HasSubstr(part)) << flag << ": " << part;
        EXPECT_THAT(result.screen, Not(HasSubstr("TREESCAN 1.00"))) << "no run";
    }
}

// Every DS_ setting that the program's sources read is named in the usage.
TEST(CommandLine, HelpNamesEverySetting) {
    std::set<std::string> settings;
    for (const auto& file :
         std::filesystem::recursive_directory_iterator(std::string(TREESCAN_SOURCE_DIR) + "/src")) {
        if (!file.is_regular_file())
            continue;
        std::ifstream in(file.path());
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        // Every quoted "DS_NAME".
        for (size_t at = text.find("\"DS_"); at != std::string::npos;
             at = text.find("\"DS_", at + 1)) {
            size_t end = at + 1;
            while (end < text.size() &&
                   (std::isupper(static_cast<unsigned char>(text[end])) || text[end] == '_'))
                ++end;
            if (end < text.size() && text[end] == '"')
                settings.insert(text.substr(at + 1, end - at - 1));
        }
    }
    ASSERT_TRUE(settings.contains("DS_DIRECTORY"));
    ToolResult result = RunTreescan(std::vector<std::string>{"--help"}, "", {});
    for (const std::string& name : settings)
        EXPECT_THAT(result.screen, HasSubstr("  " + name + " ")) << name;
}

TEST(CommandLine, AnyOtherArgumentIsRefused) {
    // "--help=all" shows that the option must match exactly, not just by its beginning.
    for (const char* argument : {"-x", "report.txt", "--help=all"}) {
        ToolResult result = RunTreescan(std::vector<std::string>{argument}, "Q", {});
        EXPECT_EQ(result.exitCode, 2) << argument;
        // An empty screen although Q waits in the input: the refusal comes before the options are
        // drawn.
        EXPECT_EQ(result.screen, "") << argument;
        EXPECT_EQ(result.errors,
                  std::string("treescan: unexpected argument '") + argument + "' (try --help)\n");
    }
    // A valid option does not excuse what follows it: the message names x, and no usage text is
    // accepted in place of exit code 2.
    ToolResult result = RunTreescan(std::vector<std::string>{"--help", "x"}, "", {});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.errors, "treescan: unexpected argument 'x' (try --help)\n");
}

} // namespace
