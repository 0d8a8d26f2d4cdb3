// Whole reports of trees served by a private slapd, made by the unchanged program with
// DS_DIRECTORY set to the server's URL, compared byte for byte with their expected files.
// A new case is an LDIF fixture (or a server set-up), an expected file and one row.
#include "support/ldap/slapd_server.h"
#include "support/named_case.h"
#include "support/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace treescan::testing {
namespace {

using ::testing::HasSubstr;

const std::filesystem::path kReportFixtures =
    std::filesystem::path(TREESCAN_SOURCE_DIR) / "tests/fixtures/ldap/report";

// The servers of one case, started on first use and shared by the rows that name them.
struct World {
    std::vector<std::unique_ptr<SlapdServer>> servers;
    std::string directory; // the DS_DIRECTORY value
};

SlapdOptions WithFixture(const char* ldif) {
    SlapdOptions options;
    options.database.ldif = {kReportFixtures / ldif};
    return options;
}

World OneServer(SlapdOptions options, const std::string& path = "/") {
    World world;
    world.servers.push_back(std::make_unique<SlapdServer>(std::move(options)));
    world.directory = world.servers.front()->Uri() + path;
    return world;
}

const std::map<std::string, std::function<World()>>& Worlds() {
    static const std::map<std::string, std::function<World()>> worlds = {
        {"basic", [] { return OneServer(WithFixture("basic.ldif")); }},
        {"basic_base",
         [] { return OneServer(WithFixture("basic.ldif"), "/ou=People,dc=example,dc=com"); }},
    };
    return worlds;
}

World& WorldNamed(const std::string& name) {
    static std::map<std::string, World> started;
    auto found = started.find(name);
    if (found == started.end())
        found = started.emplace(name, Worlds().at(name)()).first;
    return found->second;
}

struct LdapReportCase : NamedCase {
    const char* world;
    std::string keys;     // the options typed before the report file is chosen
    const char* expected; // under tests/fixtures/ldap/report; null: no report is written
    int exitCode = 0;
    std::vector<std::string> screen = {}; // texts on the screen or standard error
};

// "1" and the starting object; the line feed after "1" goes with the key.
std::string WalkFrom(const std::string& object) {
    return "1\n" + object + "\n";
}

const LdapReportCase kCases[] = {
    {{"basic_tree"}, "basic", WalkFrom("[Root]"), "basic.expected"},
    {{"basic_tree_values_only"}, "basic", "4" + WalkFrom("[Root]"), "basic_values_only.expected"},
    {{"basic_subtree"}, "basic", WalkFrom("ou=People.dc=example.dc=com"), "basic_subtree.expected"},
    {{"url_base_is_the_only_context"}, "basic_base", WalkFrom("[Root]"), "basic_base.expected"},
};

class LdapReportTest : public ::testing::TestWithParam<LdapReportCase> {};

TEST_P(LdapReportTest, ReportMatchesExpected) {
    const LdapReportCase& row = GetParam();
    World& world = WorldNamed(row.world);
    const std::string directory = MakeTempDir();
    const std::string reportPath = directory + "/report.txt";
    ToolResult run = RunTreescan(row.keys + KeysForReportFile(reportPath),
                                 {{"DS_DIRECTORY", world.directory}, {"LDAPNOINIT", "1"}});
    std::string report = ReadFile(reportPath);
    std::filesystem::remove_all(directory);
    EXPECT_EQ(run.exitCode, row.exitCode) << run.errors;
    for (const std::string& text : row.screen)
        EXPECT_THAT(run.screen + run.errors, HasSubstr(text));
    if (row.expected) {
        EXPECT_EQ(CompareWithExpected(report, std::string("ldap/report/") + row.expected), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, LdapReportTest, ::testing::ValuesIn(kCases), CaseName());

} // namespace
} // namespace treescan::testing
