// Whole reports of trees served by a private slapd, made by the unchanged program with
// DS_DIRECTORY set to the server's URL, compared byte for byte with their expected files.
// A new case is an LDIF fixture (or a server set-up), an expected file and one row.
#include "client/ldap/cutting_proxy.h"
#include "client/ldap/scratch_dir.h"
#include "client/ldap/session_test_support.h"
#include "support/ldap/slapd_server.h"
#include "support/named_case.h"
#include "support/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace treescan::testing {
namespace {

using ::testing::HasSubstr;

const std::filesystem::path kReportFixtures =
    std::filesystem::path(TREESCAN_SOURCE_DIR) / "tests/fixtures/ldap/report";

// Where the stopping server stops: past the schema (about 63 KB) and the first listings.
constexpr size_t kStopAfterBytes = 64150;

// A directory for files the worlds make, removed at exit.
const std::filesystem::path& Scratch() {
    static const ScratchDir dir;
    return dir.Root();
}

// The servers of one case, started on first use and shared by the rows that name them.
struct World {
    std::vector<std::unique_ptr<SlapdServer>> servers;
    std::string directory; // the DS_DIRECTORY value
    std::unique_ptr<CuttingProxy> proxy;
    std::map<std::string, std::string> env = {}; // OpenLDAP settings the world needs
    bool addedReferral = false; // a referral added while a server runs (AddReferral)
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

// Access rules of the alias and referral tree: of ou=Private the bind may read the entry and its
// name only, nothing below it.
const std::vector<std::string> kPrivateAccess = {
    "access to dn.base=\"ou=Private,dc=example,dc=com\" attrs=entry,objectClass,ou by * read",
    "access to dn.subtree=\"ou=Private,dc=example,dc=com\" by * none", "access to * by * read"};

// The alias and referral tree with ou=Remote a referral to a second server that holds that subtree.
World TwoServers(const std::filesystem::path& scratch) {
    World world;
    SlapdOptions remote;
    remote.database = {"ou=Remote,dc=example,dc=com", {kReportFixtures / "remote.ldif"}, {}};
    world.servers.push_back(std::make_unique<SlapdServer>(std::move(remote)));
    const std::filesystem::path referral = scratch / "referral.ldif";
    std::ofstream(referral) << "dn: ou=Remote,dc=example,dc=com\n"
                               "modifyTimestamp: 20240102030405Z\n"
                               "createTimestamp: 20240102030405Z\n"
                               "creatorsName: cn=admin,dc=example,dc=com\n"
                               "modifiersName: cn=admin,dc=example,dc=com\n"
                               "entryUUID: 7d4fb1e2-3c5a-5e0b-9a61-2f8e0c4d9b17\n"
                               "entryCSN: 20240102030405.000000Z#000000#000#000000\n"
                               "objectClass: referral\nobjectClass: extensibleObject\n"
                               "ou: Remote\nref: "
                            << world.servers.front()->Uri() << "/ou=Remote,dc=example,dc=com\n";
    SlapdOptions main = WithFixture("aliases_referrals.ldif");
    main.database.ldif.push_back(referral);
    main.database.config = kPrivateAccess;
    world.servers.insert(world.servers.begin(), std::make_unique<SlapdServer>(std::move(main)));
    world.directory = world.servers.front()->Uri() + "/";
    return world;
}

// The basic tree with ldaps:// and StartTLS, the certificate made at test time.
World TlsServer(bool startTls) {
    const std::filesystem::path& dir = Scratch();
    if (!std::filesystem::exists(dir / "server.crt"))
        MakeCertificate(dir);
    SlapdOptions options = WithFixture("basic.ldif");
    options.tls = SlapdTls{dir / "server.crt", dir / "server.key", {}};
    World world = OneServer(std::move(options));
    world.directory =
        (startTls ? world.servers.front()->Uri() : world.servers.front()->LdapsUri()) + "/";
    world.env = {{"LDAPTLS_CACERT", (dir / "server.crt").string()}};
    if (startTls)
        world.env["DS_STARTTLS"] = "yes";
    return world;
}

// Adds a referral object at dn (an ou) to a running server, pointing at url (ldapadd as the
// root DN, with the Relax Rules control so that it keeps the fixtures' modification time).
void AddReferral(const SlapdServer& server, const std::string& dn, const std::string& url) {
    const std::filesystem::path ldif = Scratch() / "ring.ldif";
    const std::filesystem::path password = Scratch() / "ring.password";
    // The operational attributes fixed as the fixtures' are (the relax control lets them in;
    // entryCSN it does not: World::addedReferral), so that the report does not depend on when
    // the test ran.
    char uuid[40];
    const size_t hash = std::hash<std::string>{}(dn);
    std::snprintf(uuid, sizeof uuid, "%08zx-0000-5000-8000-%012zx", hash >> 32 & 0xffffffff,
                  hash & 0xffffffffffff);
    std::ofstream(ldif) << "dn: " << dn
                        << "\nobjectClass: referral\nobjectClass: extensibleObject\n"
                        << "modifyTimestamp: 20240102030405Z\ncreateTimestamp: 20240102030405Z\n"
                        << "creatorsName: cn=admin,dc=example,dc=com\n"
                        << "modifiersName: cn=admin,dc=example,dc=com\nentryUUID: " << uuid
                        << "\nou: " << dn.substr(3, dn.find(',') - 3) << "\nref: " << url << "\n";
    std::ofstream(password) << server.RootPassword();
    std::filesystem::permissions(password, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_write);
    std::string command = "LDAPNOINIT=1 ldapadd -x -e relax -H '" + server.Uri() + "' -D '" +
                          server.RootDn() + "' -y '" + password.string() + "' -f '" +
                          ldif.string() + "' >/dev/null";
    int status = std::system(command.c_str());
    std::filesystem::remove(password);
    if (status != 0)
        throw std::runtime_error("ldapadd of the referral " + dn + " failed");
}

// Two servers whose ou=Ring refer to each other: a name below it is handed back and forth.
World Ring() {
    World world;
    for (int i = 0; i < 2; ++i)
        world.servers.push_back(std::make_unique<SlapdServer>(WithFixture("basic.ldif")));
    const std::string ring = "ou=Ring,dc=example,dc=com";
    AddReferral(*world.servers[0], ring, world.servers[1]->Uri() + "/" + ring);
    AddReferral(*world.servers[1], ring, world.servers[0]->Uri() + "/" + ring);
    world.directory = world.servers[0]->Uri() + "/";
    return world;
}

// The basic tree on 127.0.0.1, its ou=Remote a referral to a server on 127.0.0.2 that holds
// that subtree and is a syncrepl consumer of dc=example,dc=com (the referral left out); each
// server's cn=config readable by the bind of the first server's admin only.
World ReplicatedHosts() {
    World world;
    SlapdOptions first = WithFixture("basic.ldif");
    first.rootPassword = "replication-test";
    first.config = {"moduleload syncprov", "database config",
                    "access to * by dn.exact=\"cn=admin,dc=example,dc=com\" read by * none"};
    first.database.config = {"overlay syncprov"};
    SlapdOptions second;
    second.address = "127.0.0.2";
    second.rootPassword = first.rootPassword; // the replica's admin binds as on the first
    second.database = {"ou=Remote,dc=example,dc=com", {kReportFixtures / "remote.ldif"}, {}};
    second.config = first.config;
    // The consumer's agreement needs the first server's port: known once it is placed, so the
    // second server starts after the first, whose referral is added when both run.
    world.servers.push_back(std::make_unique<SlapdServer>(std::move(first)));
    const std::string provider = world.servers[0]->Uri();
    second.extraDatabases = {{"dc=example,dc=com",
                              {},
                              {"syncrepl rid=001 provider=" + provider +
                                   " bindmethod=simple binddn=\"cn=admin,dc=example,dc=com\""
                                   " credentials=replication-test searchbase=\"dc=example,dc=com\""
                                   " filter=\"(!(objectClass=referral))\" type=refreshAndPersist"
                                   " retry=\"1 +\"",
                               "updateref " + provider}}};
    world.servers.push_back(std::make_unique<SlapdServer>(std::move(second)));
    AddReferral(*world.servers[0], "ou=Remote,dc=example,dc=com",
                world.servers[1]->Uri() + "/ou=Remote,dc=example,dc=com");
    world.addedReferral = true;
    world.directory = world.servers[0]->Uri() + "/";
    return world;
}

// One server of two databases, dc=example,dc=com with the auditlog overlay and o=Other without
// it; cn=config readable by the bind of dc=example,dc=com's admin only.
World Audited() {
    SlapdOptions options = WithFixture("basic.ldif");
    options.rootPassword = "audit-test";
    options.config = {"moduleload auditlog", "database config",
                      "access to * by dn.exact=\"cn=admin,dc=example,dc=com\" read by * none"};
    options.database.config = {"overlay auditlog",
                               "auditlog " + (Scratch() / "audit.log").string()};
    options.extraDatabases = {{"o=Other", {kReportFixtures / "other.ldif"}, {}}};
    return OneServer(std::move(options));
}

const std::map<std::string, std::function<World()>>& Worlds() {
    static const std::map<std::string, std::function<World()>> worlds = {
        {"basic", [] { return OneServer(WithFixture("basic.ldif")); }},
        {"basic_base",
         [] { return OneServer(WithFixture("basic.ldif"), "/ou=People,dc=example,dc=com"); }},
        {"syntaxes", [] { return OneServer(WithFixture("syntaxes.ldif")); }},
        {"missing_base",
         [] { return OneServer(WithFixture("basic.ldif"), "/ou=Nobody,dc=example,dc=com"); }},
        {"names", [] { return OneServer(WithFixture("names.ldif")); }},
        // duaconf gives Boolean attributes, which the four standard schemas have none of.
        {"profile",
         [] {
             SlapdOptions options = WithFixture("profile.ldif");
             options.schemas.push_back("duaconf");
             return OneServer(std::move(options));
         }},
        {"classes", [] { return OneServer(WithFixture("classes.ldif")); }},
        {"paging", [] { return OneServer(WithFixture("paging.ldif")); }},
        {"subcontainers", [] { return OneServer(WithFixture("subcontainers.ldif")); }},
        {"long_name", [] { return OneServer(WithFixture("long_name.ldif")); }},
        // A container of 163 children stored (so listed) out of name order.
        {"unsorted", [] { return OneServer(WithFixture("unsorted.ldif")); }},
        {"aliases_referrals",
         [] {
             SlapdOptions options = WithFixture("aliases_referrals.ldif");
             options.database.config = kPrivateAccess;
             return OneServer(std::move(options));
         }},
        {"two_servers", [] { return TwoServers(Scratch()); }},
        {"replicated_hosts", ReplicatedHosts},
        {"audited", Audited},
        {"ring", Ring},
        // "ldap:" takes the server and the base from the OpenLDAP settings, as ldapsearch does.
        {"configured_url",
         [] {
             World world = OneServer(WithFixture("basic.ldif"));
             world.env = {{"LDAPURI", world.servers.front()->Uri()},
                          {"LDAPBASE", "ou=People,dc=example,dc=com"}};
             world.directory = "ldap:";
             return world;
         }},
        {"configured_unreachable",
         [] {
             World world;
             world.env = {{"LDAPURI", "ldap://127.0.0.1:1"}, {"LDAPBASE", "o=x"}};
             world.directory = "ldap:";
             return world;
         }},
        {"ldapi",
         [] {
             World world = OneServer(WithFixture("basic.ldif"));
             world.directory = world.servers.front()->LdapiUri() + "/";
             return world;
         }},
        {"ldaps", [] { return TlsServer(false); }},
        {"starttls", [] { return TlsServer(true); }},
        // The server goes away after a fixed number of bytes of answers.
        {"stops",
         [] {
             World world = OneServer(WithFixture("basic.ldif"));
             world.proxy =
                 std::make_unique<CuttingProxy>(world.servers.front()->Port(), kStopAfterBytes);
             world.directory = world.proxy->Uri() + "/";
             return world;
         }},
        {"size_limit",
         [] {
             SlapdOptions options = WithFixture("paging.ldif");
             options.sizeLimit = 15;
             return OneServer(std::move(options));
         }},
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

// The bind's password file of a case: its text ("{root}" stands for the root DN's password)
// and its permission bits.
struct PasswordFile {
    std::string text;
    mode_t mode = 0600;
};

struct LdapReportCase : NamedCase {
    const char* world;
    std::string keys;     // the options typed before the report file is chosen
    const char* expected; // under tests/fixtures/ldap/report; null: no report is written
    int exitCode = 0;     // 3: the report lacks what a failure left out, and ends saying so
    std::vector<std::string> screen = {}; // texts on the screen or standard error
    std::map<std::string, std::string> env = {};
    std::optional<PasswordFile> password = {}; // binds as the root DN with it
    const char* directory = nullptr;           // the DS_DIRECTORY value instead of the world's
    std::map<std::string, size_t> shown = {};  // texts on the screen and how often each shows
};

// "1" and the starting object; the line feed after "1" goes with the key.
std::string WalkFrom(const std::string& object) {
    return "1\n" + object + "\n";
}

const LdapReportCase kCases[] = {
    {{"basic_tree"}, "basic", WalkFrom("[Root]"), "basic.expected", 3},
    {{"basic_tree_values_only"},
     "basic",
     "4" + WalkFrom("[Root]"),
     "basic_values_only.expected",
     3},
    {{"basic_subtree"},
     "basic",
     WalkFrom("ou=People.dc=example.dc=com"),
     "basic_subtree.expected",
     3},
    // The starting object typed as an LDAP DN, in another case.
    {{"start_typed_as_a_dn"},
     "basic",
     WalkFrom("OU=People,DC=example,DC=com"),
     "basic_subtree.expected",
     3},
    // A URL base the server does not hold is one line naming it.
    {{"url_base_not_held"},
     "missing_base",
     WalkFrom("[Root]"),
     nullptr,
     1,
     {": the directory holds no entry \"ou=Nobody,dc=example,dc=com\""}},
    {{"url_base_is_the_only_context"}, "basic_base", WalkFrom("[Root]"), "basic_base.expected", 3},
    {{"url_from_the_settings"}, "configured_url", WalkFrom("[Root]"), "basic_base.expected", 3},
    // An entry whose full name is over 256 bytes: left out and named, its siblings reported.
    {{"entry_with_a_name_too_long"},
     "long_name",
     WalkFrom("[Root]"),
     "long_name.expected",
     3,
     {"Incomplete report: 2 omissions"}},
    // Every mapped syntax; a value too large for a result buffer; a DN value under no naming
    // context (served as Unknown).
    {{"syntaxes"}, "syntaxes", WalkFrom("[Root]"), "syntaxes.expected", 3, {"Incomplete report"}},
    {{"boolean_and_integer_syntaxes"}, "profile", "4" + WalkFrom("[Root]"), "profile.expected", 3},
    // Escaped commas, plus signs, equal signs and backslashes, a leading "#" and blanks, UTF-8,
    // dots in values, a multi-valued RDN.
    {{"dn_forms"}, "names", WalkFrom("[Root]"), "names.expected", 3},
    {{"dn_forms_start_below"},
     "names",
     WalkFrom("ou=Sub\\.Unit.ou=Names.dc=example.dc=com"),
     "names_start_below.expected",
     3},
    // Auxiliary classes, extensibleObject, attribute options.
    {{"auxiliary_classes_and_options"}, "classes", WalkFrom("[Root]"), "classes.expected", 3},
    {{"auxiliary_classes_values_only"},
     "classes",
     "4" + WalkFrom("[Root]"),
     "classes_values_only.expected",
     3},
    // A container of 20 in pages of 7; a container larger than the server's size limit.
    {{"container_in_pages"},
     "paging",
     "4" + WalkFrom("[Root]"),
     "paging.expected",
     3,
     {},
     {{"DS_PAGE_SIZE", "7"}}},
    // Subcontainers over several pages: their children are counted while the listing is paged.
    {{"subcontainers_in_pages"},
     "subcontainers",
     "4" + WalkFrom("[Root]"),
     "subcontainers.expected",
     3,
     {},
     {{"DS_PAGE_SIZE", "4"}}},
    // A container listed out of name order prints as one sorted run, whether it comes as one
    // page or as pages of 40 (more entries than a result buffer holds).
    {{"container_in_name_order"}, "unsorted", WalkFrom("[Root]"), "unsorted.expected", 3},
    {{"container_in_name_order_in_pages"},
     "unsorted",
     WalkFrom("[Root]"),
     "unsorted.expected",
     3,
     {},
     {{"DS_PAGE_SIZE", "40"}}},
    // A container over the server's size limit: listed up to the limit, the walk goes on (the
    // rest is recorded as an omission, see ldap_omissions_test.cpp).
    {{"container_over_the_size_limit"},
     "size_limit",
     "4" + WalkFrom("[Root]"),
     "size_limit.expected",
     3,
     {"Incomplete report"}},
    // Aliases are flagged and not followed; referral entries read as entries, their subtrees
    // on the server they name; a server that cannot be reached is named among what the report
    // lacks, on this host or another; an entry the bind may not read.
    {{"alias_referral_and_access"},
     "aliases_referrals",
     WalkFrom("[Root]"),
     "aliases_referrals.expected",
     3,
     {"ldap://ldap.invalid:389 not reached: cannot connect", "ldap://127.0.0.1:1 not reached"}},
    // A tree spread over two servers reports as one tree.
    {{"tree_over_two_servers"},
     "two_servers",
     WalkFrom("[Root]"),
     "two_servers.expected",
     3,
     {"ldap://127.0.0.1:1 not reached: cannot connect"}},
    // Servers that refer a name to each other: the read gives up instead of going round.
    {{"referral_ring"},
     "ring",
     WalkFrom("ou=Deep.ou=Ring.dc=example.dc=com"),
     "ring.expected",
     1,
     {"DSERR: All referrals failed."}},
    // The server goes away for good in the middle of the walk: what was read is reported, the
    // containers not listed are recorded as omissions, and the walk ends.
    {{"server_stops_during_the_walk"},
     "stops",
     WalkFrom("[Root]"),
     "stops.expected",
     3,
     {"Incomplete report"}},
    // The property list names attributes as the directory does: objectClass in any case, an
    // alias (commonName), the OID (2.5.4.3); a name of no attribute is shown and not counted.
    {{"property_list_by_ldap_names"},
     "basic",
     "6" + (kReportFixtures / "properties.txt").string() + "\n" +
         WalkFrom("ou=People.dc=example.dc=com"),
     "properties.expected",
     3,
     {"No attribute is named shoeSize: not read.", "Read   4 properties from the file"}},
    // The local socket (SASL EXTERNAL), ldaps:// and StartTLS.
    {{"over_ldapi"}, "ldapi", "4" + WalkFrom("[Root]"), "basic_values_only.expected", 3},
    {{"over_ldaps"}, "ldaps", "4" + WalkFrom("[Root]"), "basic_values_only.expected", 3},
    {{"over_starttls"}, "starttls", "4" + WalkFrom("[Root]"), "basic_values_only.expected", 3},
    // A tree over two hosts, one a replica of the other's partition: with the bind on both,
    // both servers hold dc=example,dc=com, the second read-only; with the second host not
    // named, it is read anonymously, its cn=config hidden: one line says so.
    {{"replicated_hosts_named"},
     "replicated_hosts",
     "4" + WalkFrom("[Root]"),
     "replicated_hosts_named.expected",
     0,
     {},
     {{"DS_REFERRAL_HOSTS", "127.0.0.2"}},
     PasswordFile{"{root}\n"}},
    {{"replicated_hosts_anonymous"},
     "replicated_hosts",
     "4" + WalkFrom("[Root]"),
     "replicated_hosts_anonymous.expected",
     0,
     {"replicas not read from ldap://127.0.0.2:"},
     {},
     PasswordFile{"{root}\n"}},
    // Audit status from the server: with cn=config readable, the containers of the database
    // with the auditlog overlay are audited, those of the other database and the root not;
    // with cn=config hidden from an anonymous bind, the failure shows on the screen for each of
    // the six containers and the report names it once, with the number of them.
    {{"audit_log_per_database"},
     "audited",
     "4" + WalkFrom("[Root]"),
     "audited_bound.expected",
     0,
     {},
     {},
     PasswordFile{"{root}\n"},
     nullptr,
     {{"Error reading audit status", 0}}},
    {{"audit_status_hidden_from_the_bind"},
     "audited",
     "4" + WalkFrom("[Root]"),
     "audited_anonymous.expected",
     3,
     {"replicas not read from ldap://127.0.0.1:"},
     {},
     {},
     nullptr,
     {{"\nDisplayAuditStatus:  Error reading audit status.\nDSERR: No referrals.", 6},
      {"replicas not read from", 1}}},
    // Binding: the root DN's password, a wrong one, a password file others may read.
    {{"bound_as_root"},
     "basic",
     "4" + WalkFrom("ou=People.dc=example.dc=com"),
     "bound.expected",
     3,
     {},
     {},
     PasswordFile{"{root}\n"}},
    {{"wrong_password"},
     "basic",
     WalkFrom("[Root]"),
     nullptr,
     1,
     {": cannot bind as cn=admin,dc=example,dc=com: Invalid credentials"},
     {},
     PasswordFile{"not the password\n"}},
    {{"password_file_others_may_read"},
     "basic",
     WalkFrom("[Root]"),
     nullptr,
     1,
     {"group or others may read it"},
     {},
     PasswordFile{"{root}\n", 0644}},
    {{"password_file_missing"},
     "basic",
     WalkFrom("[Root]"),
     nullptr,
     1,
     {": cannot bind as cn=admin,dc=example,dc=com: password file "},
     {{"DS_PASSWORD_FILE", "/nonexistent/password"}},
     PasswordFile{"{root}\n"}},
    {{"unreachable_server"},
     "basic",
     WalkFrom("[Root]"),
     nullptr,
     1,
     {"ldap://127.0.0.1:1/: cannot connect: Can't contact LDAP server"},
     {},
     {},
     "ldap://127.0.0.1:1/"},
    {{"bad_url"},
     "basic",
     WalkFrom("[Root]"),
     nullptr,
     1,
     {"DS_DIRECTORY \"ldap://127.0.0.1:389/dc=example,dc=com?cn\": "},
     {},
     {},
     "ldap://127.0.0.1:389/dc=example,dc=com?cn"},
    {{"url_from_the_settings_unreachable"},
     "configured_unreachable",
     WalkFrom("[Root]"),
     nullptr,
     1,
     {"ldap://127.0.0.1:1/o=x: cannot connect: Can't contact LDAP server"}},
};

// Replaces the values of the attribute name in a report with "<name>": values a server makes
// at run time.
void MaskValues(std::string& report, const std::string& name) {
    const std::string line = ")  " + name + "\r\n";
    const std::string value = "     Value";
    for (size_t at = report.find(line); at != std::string::npos; at = report.find(line, at + 1)) {
        size_t next = at + line.size();
        while (report.compare(next, value.size(), value) == 0) {
            const size_t text = report.find(": ", next) + 2;
            const size_t end = report.find("\r\n", text);
            report.replace(text, end - text, "<" + name + ">");
            next = report.find("\r\n", text) + 2;
        }
    }
}

class LdapReportTest : public ::testing::TestWithParam<LdapReportCase> {};

TEST_P(LdapReportTest, ReportMatchesExpected) {
    const LdapReportCase& row = GetParam();
    World& world = WorldNamed(row.world);
    const std::string directory = MakeTempDir();
    const std::string reportPath = directory + "/report.txt";
    std::map<std::string, std::string> env = row.env;
    env["DS_DIRECTORY"] = row.directory ? row.directory : world.directory;
    if (row.password) {
        // The bind DN comes from the user's settings; HOME is the test's own directory, so
        // that no ldaprc of the user's applies.
        std::string text = row.password->text;
        if (size_t at = text.find("{root}"); at != std::string::npos)
            text.replace(at, 6, world.servers.front()->RootPassword());
        const std::string passwordPath = directory + "/password";
        std::ofstream(passwordPath) << text;
        chmod(passwordPath.c_str(), row.password->mode);
        env["HOME"] = directory;
        env["LDAPBINDDN"] = world.servers.front()->RootDn();
        env.emplace("DS_PASSWORD_FILE", passwordPath); // unless the row names another file
    } else if (!world.env.empty()) {
        env["HOME"] = directory;
        env.insert(world.env.begin(), world.env.end());
    } else {
        env["LDAPNOINIT"] = "1";
    }
    ToolResult run = RunTreescan(row.keys + KeysForReportFile(reportPath), env);
    // The servers' ports and sockets change from run to run: the report names them by their
    // place, whichever way they were reached.
    std::string report = ReadFile(reportPath);
    std::vector<std::pair<std::string, std::string>> places;
    for (size_t i = 0; i < world.servers.size(); ++i) {
        for (const std::string& uri :
             {world.servers[i]->Uri(), world.servers[i]->LdapsUri(), world.servers[i]->LdapiUri()})
            places.emplace_back(uri, "ldap://server" + std::to_string(i));
    }
    if (world.proxy)
        places.emplace_back(world.proxy->Uri(), "ldap://server0");
    for (const auto& [uri, place] : places) {
        for (size_t at; !uri.empty() && (at = report.find(uri)) != std::string::npos;)
            report.replace(at, uri.size(), place);
    }
    // A provider stamps its suffix with the time of its last change (contextCSN) when it runs,
    // and an entry added to a running server its own (entryCSN).
    MaskValues(report, "contextCSN");
    if (world.addedReferral)
        MaskValues(report, "entryCSN");
    std::filesystem::remove_all(directory);
    EXPECT_EQ(run.exitCode, row.exitCode) << run.errors;
    if (row.exitCode != 0 && !row.expected) {
        // A directory that cannot be reached, bound or read is one line on standard error.
        EXPECT_EQ(Occurrences(run.errors, "\n"), 1u) << run.errors;
        EXPECT_TRUE(run.errors.ends_with("\n")) << run.errors;
    }
    for (const std::string& text : row.screen)
        EXPECT_THAT(run.screen + run.errors, HasSubstr(text));
    for (const auto& [text, times] : row.shown)
        EXPECT_EQ(Occurrences(run.screen + run.errors, text), times) << text;
    if (row.expected) {
        EXPECT_EQ(CompareWithExpected(report, std::string("ldap/report/") + row.expected), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, LdapReportTest, ::testing::ValuesIn(kCases), CaseName());

} // namespace
} // namespace treescan::testing
