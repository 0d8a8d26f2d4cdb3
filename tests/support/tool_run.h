// Helpers for tests that run the treescan program or compare a report with an expected file.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::testing {

struct ToolResult {
    int exitCode = -1;
    std::string screen; // standard output (plain text: not a terminal)
    std::string errors; // standard error
};

// An environment value that removes the variable from the program's environment.
inline constexpr std::string_view kUnsetVariable = "\x7f(unset)";

// Runs build/treescan with keys on standard input and the given environment additions
// (DS_DIRECTORY, TZ, ...; kUnsetVariable removes one). TZ defaults to "EST5EDT" unless given.
// Times out after 180 s (a hang guard: runs against large test servers under a loaded machine
// take tens of seconds).
ToolResult RunTreescan(const std::string& keys, const std::map<std::string, std::string>& env);
// The same with command-line arguments after the program's name. An addressSpaceLimit other
// than 0 bounds the program's address space to that many bytes (RLIMIT_AS), so that it runs out
// of memory there.
ToolResult RunTreescan(const std::vector<std::string>& arguments, const std::string& keys,
                       const std::map<std::string, std::string>& env, size_t addressSpaceLimit = 0);

// Keys that send the report into reportPath and continue: "5", the file name, "C".
std::string KeysForReportFile(const std::string& reportPath);

struct ReportRun {
    ToolResult run;
    std::string report; // the report file as written (CR LF line ends)
};

// Runs build/treescan over the snapshot tests/fixtures/<snapshot>: keys (the options), then the
// report into a file of a fresh directory, then "C".
ReportRun RunWithReportFile(const std::string& snapshot, const std::string& keys);

// A report without what only a server gives: the lines of its partitions' replicas, the audit
// lines of its containers and the omission of their audit status where it gives none (the
// block's count of omissions, and the block when that was all, following), to compare a
// server's report with the report of an export, which has no servers.
std::string WithoutServerLines(std::string report);

// What a shell command writes to its standard output; "" when it cannot run.
std::string CommandOutput(const std::string& command);

// Path of a file under tests/fixtures.
std::string FixturePath(const std::string& name);

// A fresh, empty directory for one test's files.
std::string MakeTempDir();

std::string ReadFile(const std::string& path);

// The lines after the heading of a report's block of what it lacks ("Incomplete report: ..."),
// each as getline splits them; none when the report has no block.
std::vector<std::string> OmissionLines(const std::string& report);

// How often part occurs in text, overlapping occurrences counted.
size_t Occurrences(std::string_view text, std::string_view part);

// Compares actual with the expected file tests/fixtures/<name>, byte for byte. With
// TREESCAN_UPDATE_EXPECTED=1 in the environment the expected file is rewritten instead.
// Returns an empty string on a match, else a description of the first difference.
std::string CompareWithExpected(const std::string& actual, const std::string& name);

} // namespace treescan::testing
