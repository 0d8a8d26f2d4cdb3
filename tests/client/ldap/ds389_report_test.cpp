// A live 389 Directory Server reported whole, bound as Directory Manager and anonymously: every
// container lists as many children as its numSubordinates says (ldapSubEntry children included),
// and the report equals the report of an ldapsearch dump of the same instance by the same
// identity (with the server's cn=schema entry), every entry once, with ldapsearch's trailer or
// without. The online export (dsconf backend export) reports as the live server but for what 389
// computes on a read: entryid and parentid (the export gives them as "# entry-id:" comments) and
// the values of CoS templates.
#include "support/ldap/ds389_server.h"
#include "support/named_case.h"
#include "support/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace treescan::testing {
namespace {

namespace fs = std::filesystem;

// One instance for every test here (it takes about 14 s to start).
Ds389Server& Server() {
    static const std::unique_ptr<Ds389Server> server = std::make_unique<Ds389Server>();
    return *server;
}

// The ldapsearch options of an identity: Directory Manager, or anonymous.
std::string Identity(bool bound) {
    Ds389Server& server = Server();
    return bound ? " -D '" + server.RootDn() + "' -y '" + server.PasswordFile().string() + "'"
                 : std::string();
}

// Runs command, which must succeed.
void RunShell(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The server's schema as a subschema entry, appended to an export so that it reports by the
// schema the live server publishes.
void AppendSchema(const fs::path& file) {
    RunShell("ldapsearch -x -LLL -o ldif-wrap=no -H " + Server().Uri() +
             " -b cn=schema -s base '(objectClass=*)' objectClass attributeTypes objectClasses "
             "ldapSyntaxes >>'" +
             file.string() + "'");
}

// An ldapsearch dump of the suffix as the identity reads it, every attribute, ldapSubEntry
// entries included; format is "-LLL" or "-L" (comments and the result record).
fs::path Dump(bool bound, const std::string& format, const fs::path& dir) {
    const fs::path file = dir / ("dump" + std::to_string(bound) + format + ".ldif");
    RunShell("ldapsearch -x " + format + " -o ldif-wrap=no -H " + Server().Uri() + Identity(bound) +
             " -b dc=example,dc=com '(|(objectClass=*)(objectClass=ldapSubEntry))' '*' '+' "
             "hasSubordinates >'" +
             file.string() + "'");
    RunShell("echo >>'" + file.string() + "'");
    AppendSchema(file);
    return file;
}

// The report of the whole tree from directory, as the identity for a live server.
std::string Report(const std::string& directory, bool bound, const fs::path& dir) {
    const std::string reportPath = (dir / "report.txt").string();
    std::map<std::string, std::string> env = {{"DS_DIRECTORY", directory}, {"HOME", dir.string()}};
    if (bound) {
        env["LDAPBINDDN"] = Server().RootDn();
        env["DS_PASSWORD_FILE"] = Server().PasswordFile().string();
    } else {
        env["LDAPNOINIT"] = "1";
    }
    ToolResult run = RunTreescan(KeysForReportFile(reportPath), env);
    std::string report = ReadFile(reportPath);
    fs::remove(reportPath);
    // 3 only for values cut to fit a result buffer (the 5 KB description, when it may be read)
    // and the audit status where neither the server (to an anonymous bind) nor an export
    // gives it.
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 3) << directory << ": " << run.errors;
    if (run.exitCode == 3) {
        EXPECT_NE(report.find("Incomplete report: "), std::string::npos);
        for (const std::string& line : OmissionLines(report))
            EXPECT_TRUE(line.empty() || line.find(" cut: ") != std::string::npos ||
                        line.find(": audit status not read: ") != std::string::npos)
                << line;
    }
    return report;
}

// The lines of a text, without their line ends (LF or CR LF).
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The objects of a report by their full names, in report order, and each container's
// "subordinates" figure.
struct ReportObjects {
    std::vector<std::string> names;
    std::map<std::string, unsigned long> subordinates;
};

ReportObjects ObjectsOf(const std::string& report) {
    ReportObjects objects;
    std::string container;
    const std::string kContainer = "CONTAINER OBJECT: ";
    const std::string kLeaf = "     LEAF OBJECT: ";
    for (const std::string& line : LinesOf(report)) {
        if (line.starts_with(kContainer)) {
            container = line.substr(kContainer.size());
            objects.names.push_back(container);
        } else if (line.starts_with(kLeaf)) {
            container.clear();
            objects.names.push_back(line.substr(kLeaf.size()));
        } else if (!container.empty() && line.starts_with("    subordinates: ")) {
            objects.subordinates[container] = std::stoul(line.substr(18));
        }
    }
    return objects;
}

// The full name of the parent of a name: what follows its first unescaped ".".
std::string ParentOf(const std::string& name) {
    for (size_t at = 0; at < name.size(); ++at) {
        if (name[at] == '\\')
            ++at;
        else if (name[at] == '.')
            return name.substr(at + 1);
    }
    return "[Root]";
}

// Empty when the lines are equal; else the first line that differs, from each side.
std::string FirstDifference(const std::vector<std::string>& got,
                            const std::vector<std::string>& expected) {
    for (size_t i = 0; i < std::max(got.size(), expected.size()); ++i) {
        const std::string a = i < got.size() ? got[i] : "<end>";
        const std::string b = i < expected.size() ? expected[i] : "<end>";
        if (a != b)
            return "line " + std::to_string(i + 1) + ": \"" + a + "\" where \"" + b + "\"";
    }
    return {};
}

size_t EntriesOf(const fs::path& dump) {
    const std::vector<std::string> lines = LinesOf(ReadFile(dump.string()));
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.starts_with("dn: "); }) -
           1; // the schema entry
}

struct IdentityCase : NamedCase {
    bool bound;
};

const IdentityCase kIdentities[] = {{{"directory_manager"}, true}, {{"anonymous"}, false}};

class Ds389Report : public ::testing::TestWithParam<IdentityCase> {
  protected:
    void SetUp() override {
        if (std::optional<std::string> why = Ds389Server::Unavailable())
            GTEST_SKIP() << why->c_str();
        dir_ = MakeTempDir();
    }
    void TearDown() override {
        if (!dir_.empty())
            fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_P(Ds389Report, EveryContainerListsTheChildrenItCounts) {
    const ReportObjects objects = ObjectsOf(Report(Server().Uri() + "/", GetParam().bound, dir_));
    // Names compare ignoring ASCII case: 389 spells cn=demo_group's parent "ou=Groups".
    auto folded = [](std::string name) {
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return name;
    };
    std::map<std::string, unsigned long> listed;
    for (const std::string& name : objects.names)
        ++listed[folded(ParentOf(name))];
    listed["[root]"] = 1; // the naming context, one name of two RDNs
    for (const auto& [container, count] : objects.subordinates)
        EXPECT_EQ(listed[folded(container)], count) << container;
    // cn=389_ds_system, an ldapSubEntry in the suffix, is listed where the ACIs let it be read.
    if (GetParam().bound) {
        EXPECT_THAT(objects.names, ::testing::Contains("cn=389_ds_system.dc=example.dc=com"));
    }
}

TEST_P(Ds389Report, LiveReportEqualsTheReportOfAnLdapsearchDump) {
    const bool bound = GetParam().bound;
    // An export has no servers: the replica and audit lines are left out of both reports.
    const std::string live = WithoutServerLines(Report(Server().Uri() + "/", bound, dir_));
    const ReportObjects objects = ObjectsOf(live);
    const std::set<std::string> distinct(objects.names.begin(), objects.names.end());
    EXPECT_EQ(distinct.size(), objects.names.size()) << "an object reported twice";
    for (const std::string format : {"-LLL", "-L"}) {
        const fs::path dump = Dump(bound, format, dir_);
        EXPECT_EQ(objects.names.size(), EntriesOf(dump) + 1) << format; // and [Root]
        EXPECT_EQ(FirstDifference(LinesOf(WithoutServerLines(Report(dump.string(), bound, dir_))),
                                  LinesOf(live)),
                  "")
            << format;
    }
}

// The searches of 389's access log, written as they happen (its buffering turned off), from
// offset on: each "SRCH base="..." scope=N filter="..." attrs="..."" line.
struct LoggedSearches {
    std::map<std::string, int> listings; // base (lower case) -> listings of it
    int counts = 0;                      // listings asking for no attributes ("1.1")
    int tallies = 0;                     // subtree searches asking for no attributes
    std::string lines;                   // for a failure's message
};

fs::path AccessLog() {
    for (const fs::directory_entry& entry :
         fs::directory_iterator(Server().Directory() / "var/log/dirsrv")) {
        if (fs::exists(entry.path() / "access"))
            return entry.path() / "access";
    }
    return {};
}

LoggedSearches SearchesAfter(size_t offset) {
    LoggedSearches searches;
    std::istringstream lines(ReadFile(AccessLog().string()).substr(offset));
    for (std::string line; std::getline(lines, line);) {
        const size_t base = line.find(" SRCH base=\"");
        const size_t scope = line.find("\" scope=", base);
        if (base == std::string::npos || scope == std::string::npos)
            continue;
        searches.lines += line + "\n";
        std::string dn = line.substr(base + 12, scope - base - 12);
        std::transform(dn.begin(), dn.end(), dn.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const char level = line[scope + 8];
        const bool namesOnly = line.find(" attrs=\"1.1\"") != std::string::npos;
        if (line.find("ldapSubEntry") != std::string::npos && level == '1')
            namesOnly ? ++searches.counts : ++searches.listings[dn];
        else if (level == '2' && namesOnly)
            ++searches.tallies;
    }
    return searches;
}

// Bound, 389 tells numSubordinates; anonymous, it tells neither that nor hasSubordinates: then
// one subtree tally of names answers every count. Either way each container is listed once and
// none is counted by a search of its own.
TEST_P(Ds389Report, EachContainerIsListedOnceAndNoneCountedApart) {
    RunShell("printf 'dn: cn=config\\nchangetype: modify\\nreplace: "
             "nsslapd-accesslog-logbuffering\\nnsslapd-accesslog-logbuffering: off\\n' | "
             "LDAPNOINIT=1 ldapmodify -x -H " +
             Server().Uri() + Identity(true) + " >/dev/null");
    ASSERT_FALSE(AccessLog().empty());
    const size_t before = fs::file_size(AccessLog());
    const ReportObjects objects = ObjectsOf(Report(Server().Uri() + "/", GetParam().bound, dir_));
    const LoggedSearches searches = SearchesAfter(before);
    // The report's full names as the log's DNs: "ou=staff.dc=example.dc=com" is
    // "ou=staff,dc=example,dc=com" (no name here holds an escaped ".").
    std::map<std::string, unsigned long> children;
    for (const auto& [container, count] : objects.subordinates) {
        std::string dn = container;
        std::replace(dn.begin(), dn.end(), '.', ',');
        std::transform(dn.begin(), dn.end(), dn.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (container != "[Root]" && count > 0)
            children[dn] = count;
    }
    EXPECT_GE(searches.listings.size(), children.size()) << searches.lines;
    // 389 logs each page of a paged search as a search: a container of more than a page (500)
    // shows its first try asked whole and then its pages.
    for (const auto& [base, count] : searches.listings)
        EXPECT_LE(count, children[base] <= 500 ? 1ul : 2 + children[base] / 500) << base;
    EXPECT_EQ(searches.counts, 0) << searches.lines;
    EXPECT_EQ(searches.tallies, GetParam().bound ? 0 : 1) << searches.lines;
}

INSTANTIATE_TEST_SUITE_P(Identities, Ds389Report, ::testing::ValuesIn(kIdentities), CaseName());

// The lines of a report without the attributes 389 computes on a read (entryid, parentid, and
// postalCode, which a CoS template gives) and without page breaks.
std::vector<std::string> WithoutComputed(const std::string& report) {
    std::vector<std::string> kept;
    bool skipValues = false;
    for (const std::string& line : LinesOf(report)) {
        const bool attribute = line.starts_with("(");
        if (attribute) {
            skipValues = line.find(")  entryid") != std::string::npos ||
                         line.find(")  parentid") != std::string::npos ||
                         line.find(")  postalCode") != std::string::npos;
        } else if (!line.starts_with("     Value")) {
            skipValues = false;
        }
        // Page breaks fall where the line count puts them, which the lines left out change.
        if (!skipValues)
            kept.push_back(line.substr(0, line.find('\f')));
    }
    return kept;
}

// The lines with the names of objects (headers, the headings of a container) in lower case.
std::vector<std::string> NamesFolded(std::vector<std::string> lines) {
    for (std::string& line : lines) {
        if (line.find("OBJECT: ") != std::string::npos ||
            line.find("SCAN OF") != std::string::npos ||
            line.find("OBJECTS IN: ") != std::string::npos || line.starts_with("       partition:"))
            for (char& c : line)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lines;
}

TEST(Ds389OnlineExport, OnlineExportReportsAsTheServerButForWhatItComputes) {
    if (std::optional<std::string> why = Ds389Server::Unavailable())
        GTEST_SKIP() << why->c_str();
    const fs::path dir = MakeTempDir();
    Ds389Server& server = Server();
    const fs::path exported = dir / "online.ldif";
    RunShell("dsconf -D '" + server.RootDn() + "' -y '" + server.PasswordFile().string() + "' " +
             server.Uri() + " backend export userroot -l '" + exported.string() + "' >/dev/null");
    RunShell("echo >>'" + exported.string() + "'");
    AppendSchema(exported);
    const std::string live = WithoutServerLines(Report(server.Uri() + "/", true, dir));
    const std::string fromExport = WithoutServerLines(Report(exported.string(), true, dir));
    EXPECT_EQ(FirstDifference(ObjectsOf(fromExport).names, ObjectsOf(live).names), "");
    EXPECT_EQ(FirstDifference(WithoutComputed(fromExport), WithoutComputed(live)), "");
    fs::remove_all(dir);
}

// The offline export (db2ldif, the server stopped for it and started again): reported as the
// live server, but for what 389 computes on a read.
TEST(Ds389OfflineExport, OfflineExportReportsAsTheServerButForWhatItComputes) {
    if (std::optional<std::string> why = Ds389Server::Unavailable())
        GTEST_SKIP() << why->c_str();
    const fs::path dir = MakeTempDir();
    Ds389Server& server = Server();
    const std::string live = WithoutServerLines(Report(server.Uri() + "/", true, dir));
    const fs::path exported = dir / "offline.ldif";
    server.ExportOffline(exported);
    RunShell("echo >>'" + exported.string() + "'");
    AppendSchema(exported);
    const std::string fromExport = WithoutServerLines(Report(exported.string(), true, dir));
    // db2ldif writes an entry's DN with its parent's RDN as the parent spells it (ou=groups),
    // the server gives the DN the entry was added with (cn=demo_group,ou=Groups): the names of
    // objects compare ignoring case.
    EXPECT_EQ(FirstDifference(NamesFolded(WithoutComputed(fromExport)),
                              NamesFolded(WithoutComputed(live))),
              "");
    fs::remove_all(dir);
}

} // namespace
} // namespace treescan::testing
