// What a whole report costs the server: the searches slapd logs (-d stats) while the
// program walks a tree. Each container is read by one search, its listing; no count search
// (a one-level search asking for no attributes) and no subtree tally beside it, as the server
// tells hasSubordinates and the count is the size of the listing.
#include "support/ldap/slapd_server.h"
#include "support/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace treescan::testing {
namespace {

using ::testing::HasSubstr;

struct LoggedSearches {
    std::map<std::string, int> listings; // base (lower case) -> listings of it
    int counts = 0;                      // listings asking for no attributes ("1.1")
    int tallies = 0;                     // subtree searches asking for no attributes
    std::string lines;                   // the search lines, for a failure's message
};

// slapd's stats lines give a search in two: its base, scope and filter, then the attributes it
// asks for, both after the operation's "conn=N op=M":
//   ... conn=1002 op=7 SRCH base="dc=example,dc=com" scope=1 deref=0 filter="(|(objectClass=*)..."
//   ... conn=1002 op=7 SRCH attr=* + modifyTimestamp ...
// A listing (and a count, which is a listing of no attributes) has the listing filter, which
// names ldapSubEntry.
LoggedSearches ReadSearches(const std::string& log) {
    struct Search {
        std::string base;
        char scope = 0;
        bool listingFilter = false;
    };
    std::map<std::string, Search> open; // by "conn=N op=M"
    LoggedSearches searches;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const size_t srch = line.find(" SRCH ");
        const size_t conn = line.find("conn=");
        if (srch == std::string::npos || conn == std::string::npos || conn > srch)
            continue;
        searches.lines += line + "\n";
        const std::string op = line.substr(conn, srch - conn);
        const std::string rest = line.substr(srch + 6);
        if (rest.starts_with("base=\"")) {
            const size_t end = rest.find("\" scope=");
            if (end == std::string::npos)
                continue;
            Search& search = open[op];
            search.base = rest.substr(6, end - 6);
            std::transform(search.base.begin(), search.base.end(), search.base.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            search.scope = rest[end + 8];
            search.listingFilter = rest.find("ldapSubEntry") != std::string::npos;
        } else if (rest.starts_with("attr=")) {
            auto found = open.find(op);
            if (found == open.end())
                continue;
            const bool namesOnly = rest == "attr=1.1";
            if (found->second.listingFilter)
                namesOnly ? ++searches.counts : ++searches.listings[found->second.base];
            else if (found->second.scope == '2' && namesOnly)
                ++searches.tallies;
            open.erase(found);
        }
    }
    return searches;
}

struct SearchCountCase {
    const char* name;
    const char* ldif;  // a fixture of tests/fixtures/ldap/report/
    size_t containers; // below the naming context, the context included
};

class SearchesPerContainerTest : public ::testing::TestWithParam<SearchCountCase> {};

TEST_P(SearchesPerContainerTest, EachContainerIsReadByOneSearch) {
    const SearchCountCase& row = GetParam();
    SlapdOptions options;
    options.database.ldif = {std::filesystem::path(TREESCAN_SOURCE_DIR) /
                             "tests/fixtures/ldap/report" / row.ldif};
    options.debugLevel = "stats";
    SlapdServer server(options);
    const std::string directory = MakeTempDir();
    const std::string reportPath = directory + "/report.txt";
    ToolResult run = RunTreescan("1\n[Root]\n" + KeysForReportFile(reportPath),
                                 {{"DS_DIRECTORY", server.Uri() + "/"}, {"LDAPNOINIT", "1"}});
    // The anonymous bind cannot read cn=config: the audit status is all the report lacks.
    EXPECT_EQ(run.exitCode, 3) << run.errors;
    const std::string report = ReadFile(reportPath);
    EXPECT_THAT(report, HasSubstr("Incomplete report: 1 omission\r\n"));
    EXPECT_THAT(report, HasSubstr(": audit status not read: cn=config is hidden from the bind"));
    std::filesystem::remove_all(directory);
    const LoggedSearches searches = ReadSearches(ReadFile(server.Directory() / "slapd.log"));

    // Every container the report lists (its heading; [Root] is no entry) was listed once, and
    // nothing was counted by a search of its own.
    EXPECT_EQ(Occurrences(report, "TREESCAN OF OBJECTS IN: ") - 1, row.containers);
    EXPECT_EQ(searches.listings.size(), row.containers) << searches.lines;
    for (const auto& [base, count] : searches.listings)
        EXPECT_EQ(count, 1) << base;
    EXPECT_EQ(searches.counts, 0) << searches.lines;
    EXPECT_EQ(searches.tallies, 0) << searches.lines;
}

const SearchCountCase kCases[] = {
    // dc=example,dc=com, ou=People, ou=Groups.
    {"basic", "basic.ldif", 3},
    // dc=example,dc=com and ou=Wide, which holds nine containers of one device each.
    {"subcontainers", "subcontainers.ldif", 11},
};

INSTANTIATE_TEST_SUITE_P(Trees, SearchesPerContainerTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SearchCountCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace treescan::testing
