// The program against a Samba Active Directory domain controller (tests/support/ldap/
// samba_dc.h), bound as the domain's Administrator over ldaps://: the whole report of the domain
// checked against an ldapsearch dump of the same server, and the binds the server refuses.
#include "client/entries/ldap_names.h"
#include "client/ldif/base64.h"
#include "support/ldap/samba_dc.h"
#include "support/named_case.h"
#include "support/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace treescan::testing {
namespace {

using ::testing::HasSubstr;

// One object of the report: its header's name and base class, its attribute lines.
struct Section {
    std::string name;
    std::string baseClass;
    struct Line {
        std::string name;
        bool noValue = false;
    };
    std::vector<Line> attributes;
};

std::string WithoutCr(std::string line) {
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// The name on an attribute line "(03 ...flags...)  name   value": up to two blanks in a row.
std::string AttributeName(const std::string& line) {
    std::string rest = line.substr(line.find(")  ") + 3);
    return rest.substr(0, rest.find("  "));
}

std::vector<Section> SectionsOf(const std::string& report) {
    std::vector<Section> sections;
    std::istringstream lines(report);
    std::string line;
    constexpr std::string_view kHeads[] = {"     LEAF OBJECT: ", "CONTAINER OBJECT: "};
    constexpr std::string_view kBaseClass = "      base class: ";
    while (std::getline(lines, line)) {
        line = WithoutCr(line);
        bool head = false;
        for (std::string_view prefix : kHeads) {
            if (line.starts_with(prefix)) {
                sections.push_back({line.substr(prefix.size()), "", {}});
                head = true;
            }
        }
        if (head || sections.empty())
            continue;
        Section& section = sections.back();
        if (line.starts_with(kBaseClass)) {
            section.baseClass = line.substr(kBaseClass.size());
        } else if (line.starts_with("(") && line.find(")  ") != std::string::npos) {
            section.attributes.push_back({AttributeName(line), line.ends_with("[No value]")});
        } else if (!section.attributes.empty() && line.ends_with("[No value]") &&
                   line.find_first_not_of(' ') == line.find('[')) {
            section.attributes.back().noValue = true; // after a name longer than 32 characters
        }
    }
    return sections;
}

// The values of name ("dn", "namingContexts") in ldapsearch's LDIF, base64 ones decoded.
std::vector<std::string> LdifValues(const std::string& ldif, const std::string& name) {
    std::vector<std::string> values;
    std::istringstream lines(ldif);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with(name + ":: ")) {
            std::string decoded;
            EXPECT_TRUE(client::ldif::DecodeBase64(line.substr(name.size() + 3), decoded)) << line;
            values.push_back(decoded);
        } else if (line.starts_with(name + ": ")) {
            values.push_back(line.substr(name.size() + 2));
        }
    }
    return values;
}

class SambaDcReportTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (SambaDc::CannotRun())
            return;
        // An address of this run's own: samba's ports are fixed, and other test runs on the
        // machine may have a domain controller of their own.
        server_ = std::make_unique<SambaDc>("127.0.5." + std::to_string(getpid() % 250 + 2));
        // The bind DN comes from the user's ldaprc, the password from its 0600 file.
        home_ = server_->Directory() / "home";
        std::filesystem::create_directory(home_);
        std::ofstream(home_ / ".ldaprc") << "BINDDN " << SambaDc::kAdminDn << "\n";
        // ldapsearch -y takes the file's every byte: the password without its line end.
        std::string password = ReadFile(server_->PasswordFile().string());
        while (!password.empty() && (password.back() == '\n' || password.back() == '\r'))
            password.pop_back();
        searchPassword_ = server_->Directory() / "search-password";
        std::ofstream(searchPassword_) << password;
        chmod(searchPassword_.c_str(), 0600);
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        if (std::optional<std::string> why = SambaDc::CannotRun())
            GTEST_SKIP() << why.value();
    }

    static ToolResult Run(const std::string& url, const std::string& reportPath,
                          const std::string& reqcert = "never") {
        return RunTreescan(KeysForReportFile(reportPath),
                           {{"DS_DIRECTORY", url},
                            {"HOME", home_.string()},
                            {"LDAPTLS_REQCERT", reqcert},
                            {"DS_PASSWORD_FILE", server_->PasswordFile().string()}});
    }

    // ldapsearch over ldaps as the Administrator, with the arguments given.
    static std::string Search(const std::string& arguments) {
        return CommandOutput("HOME='" + home_.string() +
                             "' LDAPTLS_REQCERT=never ldapsearch -LLL -x -o ldif-wrap=no -H '" +
                             server_->LdapsUri() + "' -D '" + SambaDc::kAdminDn + "' -y '" +
                             searchPassword_.string() + "' " + arguments + " 2>&1");
    }

    // The full names of every entry of every naming context, as ldapsearch lists them.
    static std::multiset<std::string> DumpedNames() {
        std::vector<std::string> contexts =
            LdifValues(Search("-s base -b '' namingContexts"), "namingContexts");
        EXPECT_FALSE(contexts.empty());
        std::string error;
        std::optional<client::entries::NameMapper> names =
            client::entries::NameMapper::Create(contexts, error);
        EXPECT_TRUE(names) << error;
        std::multiset<std::string> dumped{"[Root]"};
        for (const std::string& context : contexts) {
            for (const std::string& dn :
                 LdifValues(Search("-E pr=500/noprompt -s sub -b '" + context + "' 1.1"), "dn")) {
                std::string fullName;
                EXPECT_EQ(names->ToFullName(dn, fullName), 0) << dn;
                dumped.insert(fullName);
            }
        }
        return dumped;
    }

    static inline std::unique_ptr<SambaDc> server_;
    static inline std::filesystem::path home_;
    static inline std::filesystem::path searchPassword_;
};

TEST_F(SambaDcReportTest, ReportsEveryEntryOnceWithItsClassAndItsValues) {
    const std::string report = (server_->Directory() / "report.txt").string();
    ToolResult run = Run(server_->LdapsUri() + "/", report);
    // 3: values too long for the report are cut, and say so, and AD publishes no audit status,
    // which the report names once; nothing else may be left out.
    ASSERT_EQ(run.exitCode, 3) << run.screen << run.errors;
    EXPECT_EQ(run.errors, "") << "an Active Directory run has nothing to say on standard error";
    const std::string text = ReadFile(report);
    EXPECT_EQ(Occurrences(text, ": audit status not read: the server publishes no audit setting; "),
              1u);
    for (const std::string& line : OmissionLines(text))
        EXPECT_TRUE(line.find(" cut: ") != std::string::npos ||
                    line.find(": audit status not read: ") != std::string::npos)
            << "only cut values and the audit status may be left out: " << line;

    std::vector<Section> sections = SectionsOf(text);
    std::multiset<std::string> reported;
    for (const Section& section : sections)
        reported.insert(section.name);
    std::multiset<std::string> dumped = DumpedNames();
    EXPECT_GT(dumped.size(), 4000u);
    EXPECT_EQ(reported.size(), dumped.size());
    EXPECT_TRUE(reported == dumped) << "the report's objects and the dump's entries differ";

    std::map<std::string, const Section*> byName;
    for (const Section& section : sections) {
        byName[section.name] = &section;
        EXPECT_FALSE(section.attributes.empty()) << section.name << ": no attribute lines";
        // A line printed again for the next portion of the same attribute's values is no repeat.
        std::set<std::string> seen;
        std::string previous;
        for (const Section::Line& line : section.attributes) {
            if (line.name != previous) {
                EXPECT_TRUE(seen.insert(line.name).second) << section.name << ": " << line.name;
            }
            previous = line.name;
        }
    }

    const std::pair<const char*, const char*> kBaseClasses[] = {
        {"DC=tree.DC=test", "domainDNS"},
        {"OU=Corp.DC=tree.DC=test", "organizationalUnit"},
        {"CN=User 000.OU=Sales.OU=Corp.DC=tree.DC=test", "user"},
        {"CN=Contact 0000.OU=Contacts.OU=Corp.DC=tree.DC=test", "contact"},
        {"CN=All Staff.OU=Corp.DC=tree.DC=test", "group"},
        {"CN=WS00.OU=Machines.OU=Corp.DC=tree.DC=test", "computer"},
    };
    for (const auto& [name, baseClass] : kBaseClasses) {
        ASSERT_TRUE(byName.contains(name)) << name;
        EXPECT_EQ(byName[name]->baseClass, baseClass) << name;
    }

    // AD's values as an administrator reads them: SIDs, GUIDs, flag words, and the delegated
    // right of the Helpdesk group on OU=Sales among the access-control lines.
    for (const char* shown : {"Value   0: S-1-5-21-", "(NORMAL_ACCOUNT",
                              "DACL allow CN=Helpdesk.OU=Corp.DC=tree.DC=test:",
                              "CONTROL_ACCESS; object User-Force-Change-Password;"})
        EXPECT_THAT(text, HasSubstr(shown)) << shown;

    // Attributes AD returns only when asked for by name hold their values.
    const Section& user = *byName["CN=User 000.OU=Sales.OU=Corp.DC=tree.DC=test"];
    for (const char* asked : {"nTSecurityDescriptor", "createTimeStamp", "canonicalName",
                              "msDS-User-Account-Control-Computed"}) {
        bool valued = false;
        for (const Section::Line& line : user.attributes)
            valued = valued || (line.name.starts_with(asked) && !line.noValue);
        EXPECT_TRUE(valued) << asked;
    }
}

// An export of the domain as an administrator makes it with ldapsearch: each partition searched,
// then the subschema entry (which lies in the Schema partition, so it comes twice) for the
// schema. Its report holds every object the live report does, the partitions as naming contexts.
TEST_F(SambaDcReportTest, ItsLdapsearchExportReportsEveryObject) {
    const std::filesystem::path exported = server_->Directory() / "export.txt";
    std::string text;
    for (const std::string& context :
         LdifValues(Search("-s base -b '' namingContexts"), "namingContexts"))
        text += Search("-E pr=500/noprompt -s sub -b '" + context + "' '*' '+'") + "\n";
    const std::string aggregate =
        std::string("CN=Aggregate,CN=Schema,CN=Configuration,") + SambaDc::kBaseDn;
    text += Search("-s base -b '" + aggregate +
                   "' objectClass attributeTypes objectClasses dITContentRules");
    std::ofstream(exported) << text;
    const std::string report = (server_->Directory() / "export-report.txt").string();
    ToolResult run = Run(exported.string(), report);
    ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 3) << run.screen << run.errors;
    std::multiset<std::string> reported;
    for (const Section& section : SectionsOf(ReadFile(report)))
        reported.insert(section.name);
    EXPECT_TRUE(reported == DumpedNames()) << "the export's objects and the dump's entries differ";
}

// Samba's rules, and a certificate the client does not trust: one line each, saying why.
struct RefusalCase : NamedCase {
    bool plain;          // ldap:// rather than ldaps://
    const char* reqcert; // LDAPTLS_REQCERT
    const char* reason;
};

const RefusalCase kRefusals[] = {
    {{"simple_bind_over_plain_ldap"},
     true,
     "never",
     "Strong(er) authentication required (BindSimple: Transport encryption required.); the "
     "server takes the password only over an encrypted connection: use ldaps:// or "
     "DS_STARTTLS=yes"},
    {{"certificate_not_trusted"},
     false,
     "demand",
     "cannot connect: the server's certificate does not verify"},
};

class SambaDcRefusalTest : public SambaDcReportTest,
                           public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SambaDcRefusalTest, StopsWithOneLineSayingWhy) {
    const RefusalCase& row = GetParam();
    const std::string url = (row.plain ? server_->LdapUri() : server_->LdapsUri()) + "/";
    ToolResult run = Run(url, (server_->Directory() / "refused.txt").string(), row.reqcert);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.errors, ::testing::StartsWith(url + ": "));
    EXPECT_THAT(run.errors, HasSubstr(row.reason));
    EXPECT_EQ(Occurrences(run.errors, "\n"), 1u) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(Samba, SambaDcRefusalTest, ::testing::ValuesIn(kRefusals), CaseName());

} // namespace
} // namespace treescan::testing
