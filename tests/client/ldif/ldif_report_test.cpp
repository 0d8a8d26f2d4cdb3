// The report of an LDIF export equals the report of the server it came from: the program runs
// once against a private slapd loaded with fixtures, once against the server's slapcat export
// (operational attributes such as entryUUID, entryCSN and creatorsName included) and, for
// fixtures that carry their own modifyTimestamp, against the fixture file itself and against
// its records in reverse order (children before their parents); the report files must be
// equal byte for byte. Then whole runs over exports alone: the schema from a subschema entry or
// DS_SCHEMA, unknown attributes let through, and files that stop NetCallsInit with one line.
#include "support/ldap/slapd_server.h"
#include "support/named_case.h"
#include "support/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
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
    {{"syntaxes"}, {"report/syntaxes.ldif"}, WalkFrom("[Root]"), true},
    {{"dn_forms"}, {"report/names.ldif"}, WalkFrom("[Root]"), true},
    {{"dn_forms_start_below"},
     {"report/names.ldif"},
     WalkFrom("ou=Sub\\.Unit.ou=Names.dc=example.dc=com"),
     true},
    {{"auxiliary_classes_and_options"}, {"report/classes.ldif"}, WalkFrom("[Root]"), true},
    {{"auxiliary_classes_values_only"}, {"report/classes.ldif"}, "4" + WalkFrom("[Root]"), true},
    {{"container_in_pages"}, {"report/paging.ldif"}, "4" + WalkFrom("[Root]"), true},
    {{"subcontainers"}, {"report/subcontainers.ldif"}, "4" + WalkFrom("[Root]"), true},
    {{"container_in_name_order"}, {"report/unsorted.ldif"}, WalkFrom("[Root]"), true},
    {{"aliases"}, {"../ldif/aliases.ldif"}, WalkFrom("[Root]"), true},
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

// The report file of a run over directory, with the run.
std::string ReportOf(const std::string& directory, const std::string& keys,
                     std::map<std::string, std::string> env, ToolResult& run) {
    const std::string dir = MakeTempDir();
    const std::string reportPath = dir + "/report.txt";
    env["DS_DIRECTORY"] = directory;
    env["LDAPNOINIT"] = "1";
    run = RunTreescan(keys + KeysForReportFile(reportPath), env);
    std::string report = ReadFile(reportPath);
    fs::remove_all(dir);
    return report;
}

// The report without what only a server gives (WithoutServerLines): neither the server nor
// an export publishes the audit status here, each naming that among what its report lacks.
std::string ReportOf(const std::string& directory, const std::string& keys) {
    ToolResult run;
    std::string report = ReportOf(directory, keys, {}, run);
    // 3: the report says what it lacks (the audit status; values cut to fit, as the server's are).
    EXPECT_EQ(run.exitCode, 3) << directory << ": " << run.errors;
    EXPECT_THAT(report, ::testing::HasSubstr(": audit status not read: "));
    return WithoutServerLines(report);
}

// The records of an LDIF text (separated by empty lines) in reverse order.
std::string ReversedRecords(const std::string& text) {
    std::vector<std::string> records;
    std::istringstream lines(text);
    std::string line;
    std::string record;
    while (std::getline(lines, line)) {
        if (!line.empty()) {
            record += line + "\n";
        } else if (!record.empty()) {
            records.push_back(std::move(record));
            record.clear();
        }
    }
    if (!record.empty())
        records.push_back(record);
    std::string out;
    for (auto at = records.rbegin(); at != records.rend(); ++at)
        out += *at + "\n";
    return out;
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
    // Compressed, under a name that says nothing: recognised by what it inflates to.
    const std::string gzipped = exported.dir + "/export.gz";
    if (!fs::exists(gzipped)) {
        const std::string gzip = "gzip -c '" + exported.exportPath + "' >'" + gzipped + "'";
        ASSERT_EQ(std::system(gzip.c_str()), 0);
    }
    EXPECT_EQ(ReportOf(gzipped, row.keys), fromServer) << "the export through gzip";
    if (row.fixtureAsExport) {
        const fs::path fixture = kLdapFixtures / row.fixtures.front();
        EXPECT_EQ(ReportOf(fixture.string(), row.keys), fromServer) << "the fixture file";
        const std::string reversed = exported.dir + "/reversed.ldif";
        std::ofstream(reversed, std::ios::binary) << ReversedRecords(ReadFile(fixture));
        EXPECT_EQ(ReportOf(reversed, row.keys), fromServer) << "the records in reverse order";
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ExportReportTest, ::testing::ValuesIn(kCases), CaseName());

const std::string kLdifFixtures = std::string(TREESCAN_SOURCE_DIR) + "/tests/fixtures/ldif/";

struct LdifRunCase : NamedCase {
    const char* file; // under tests/fixtures/ldif
    std::map<std::string, std::string> env;
    const char* expected;   // the report, under tests/fixtures/ldif; null: the run fails
    std::string error = {}; // the one line on standard error, after the file's path
};

const LdifRunCase kRunCases[] = {
    {{"schema_from_subschema_entry"}, "subschema.ldif", {}, "subschema.expected"},
    {{"schema_from_schema_files"},
     "badge.ldif",
     {{"DS_SCHEMA", "/etc/ldap/schema/core.schema:" + kLdifFixtures + "badge.schema"}},
     "badge.expected"},
    {{"unknown_attribute_refused"},
     "unknown.ldif",
     {},
     nullptr,
     ":5:1: attribute type \"shoeSize\" is not in the schema (DS_LDIF_UNKNOWN=1 reads it as "
     "unknown values)"},
    {{"unknown_attribute_let_through"},
     "unknown.ldif",
     {{"DS_LDIF_UNKNOWN", "1"}},
     "unknown.expected"},
    {{"change_record_refused"},
     "change.ldif",
     {},
     nullptr,
     ":2:1: change records are not supported (\"changetype:\"); the file must hold entries only"},
    {{"names_longer_than_32_characters"}, "long_names.ldif", {}, "long_names.expected"},
};

class LdifRunTest : public ::testing::TestWithParam<LdifRunCase> {};

TEST_P(LdifRunTest, ReportsOrStopsWithOneLine) {
    const LdifRunCase& row = GetParam();
    const std::string path = kLdifFixtures + row.file;
    ToolResult run;
    const std::string report = ReportOf(path, WalkFrom("[Root]"), row.env, run);
    if (row.expected) {
        // 3: an export holds no server's audit status, which the report names as lacking.
        EXPECT_EQ(run.exitCode, 3) << run.errors;
        EXPECT_EQ(CompareWithExpected(report, std::string("ldif/") + row.expected), "");
        return;
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, path + row.error + "\n");
}

INSTANTIATE_TEST_SUITE_P(Exports, LdifRunTest, ::testing::ValuesIn(kRunCases), CaseName());

} // namespace
} // namespace treescan::testing
