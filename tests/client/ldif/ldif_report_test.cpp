// The report of an LDIF export equals the report of the server it came from: the program runs
// once against a private slapd loaded with fixtures, once against the server's slapcat export
// (operational attributes such as entryUUID, entryCSN and creatorsName included) and, for
// fixtures that carry their own modifyTimestamp, once against the fixture file itself; the
// report files must be equal byte for byte.
#include "support/ldap/slapd_server.h"
#include "support/named_case.h"
#include "support/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace treescan::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kLdapFixtures = fs::path(TREESCAN_SOURCE_DIR) / "tests/fixtures/ldap";

struct ExportReportCase : NamedCase {
    std::vector<const char*> fixtures; // under tests/fixtures/ldap, loaded in this order
    std::string keys;                  // the options typed before the report file is chosen
    // The fixture holds every value the server adds that a report shows (modifyTimestamp), so
    // the fixture file itself reports as the server does.
    bool fixtureAsExport = false;
};

std::string WalkFrom(const std::string& object) {
    return "1\n" + object + "\n";
}

const ExportReportCase kCases[] = {
    {{"basic_tree"}, {"report/basic.ldif"}, WalkFrom("[Root]"), true},
    {{"basic_tree_values_only"}, {"report/basic.ldif"}, "4" + WalkFrom("[Root]"), true},
    {{"basic_subtree"}, {"report/basic.ldif"}, WalkFrom("ou=People.dc=example.dc=com"), true},
    {{"base_and_many"}, {"base.ldif", "many.ldif"}, WalkFrom("[Root]")},
};

// The server of a fixture list and its slapcat export, made on first use.
struct Exported {
    ~Exported() {
        if (!dir.empty())
            fs::remove_all(dir);
    }
    std::unique_ptr<SlapdServer> server;
    std::string dir;
    std::string exportPath;
};

Exported& ServerOf(const std::vector<const char*>& fixtures) {
    static std::map<std::vector<std::string>, Exported> started;
    std::vector<std::string> key(fixtures.begin(), fixtures.end());
    auto found = started.find(key);
    if (found != started.end())
        return found->second;
    Exported& made = started[key];
    SlapdOptions options;
    for (const char* fixture : fixtures)
        options.database.ldif.push_back(kLdapFixtures / fixture);
    made.server = std::make_unique<SlapdServer>(options);
    made.dir = MakeTempDir();
    made.exportPath = made.dir + "/export.ldif";
    made.server->Export(options.database.suffix, made.exportPath);
    return made;
}

std::string ReportOf(const std::string& directory, const std::string& keys) {
    const std::string dir = MakeTempDir();
    const std::string reportPath = dir + "/report.txt";
    ToolResult run = RunTreescan(keys + KeysForReportFile(reportPath),
                                 {{"DS_DIRECTORY", directory}, {"LDAPNOINIT", "1"}});
    EXPECT_EQ(run.exitCode, 0) << directory << ": " << run.errors;
    std::string report = ReadFile(reportPath);
    fs::remove_all(dir);
    return report;
}

class ExportReportTest : public ::testing::TestWithParam<ExportReportCase> {};

TEST_P(ExportReportTest, ExportReportsAsTheServer) {
    const ExportReportCase& row = GetParam();
    Exported& exported = ServerOf(row.fixtures);
    const std::string fromServer = ReportOf(exported.server->Uri() + "/", row.keys);
    ASSERT_THAT(fromServer, ::testing::HasSubstr("Total objects"));
    const std::string exportText = ReadFile(exported.exportPath);
    ASSERT_THAT(exportText, ::testing::HasSubstr("entryCSN:"));
    EXPECT_EQ(ReportOf(exported.exportPath, row.keys), fromServer) << "the slapcat export";
    if (row.fixtureAsExport) {
        EXPECT_EQ(ReportOf((kLdapFixtures / row.fixtures.front()).string(), row.keys), fromServer)
            << "the fixture file";
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ExportReportTest, ::testing::ValuesIn(kCases), CaseName());

} // namespace
} // namespace treescan::testing
