// A 389 Directory Server that supplies dc=example,dc=com to a consumer on 127.0.0.2 (named by a
// replication agreement; it need not run): the report lists both as holders of the suffix, the
// supplier as master and the consumer read-only, and every container's audit line follows the
// server's audit log setting. Read anonymously, cn=config is hidden: one line on standard error,
// the audit failure on the screen for each container, and the report names the audit status it
// lacks once.
#include "support/ldap/ds389_server.h"
#include "support/named_case.h"
#include "support/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace treescan::testing {
namespace {

namespace fs = std::filesystem;

using ::testing::HasSubstr;

constexpr char kConsumer[] = "ldap://127.0.0.2:3899";

// dsconf as Directory Manager on server with arguments; false when it fails.
bool Dsconf(const Ds389Server& server, const std::string& arguments) {
    const std::string command = "dsconf -D '" + server.RootDn() + "' -y '" +
                                server.PasswordFile().string() + "' " + server.Uri() + " " +
                                arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The supplier: replication of the suffix enabled with replica id 1, one agreement to the
// consumer. Made on first use, for every test here.
Ds389Server& Supplier() {
    static const std::unique_ptr<Ds389Server> server = [] {
        auto made = std::make_unique<Ds389Server>();
        if (!Dsconf(*made, "replication enable --suffix dc=example,dc=com --role supplier "
                           "--replica-id 1") ||
            !Dsconf(*made, "repl-agmt create --suffix dc=example,dc=com --host 127.0.0.2 "
                           "--port 3899 --conn-protocol LDAP --bind-method SIMPLE "
                           "--bind-dn 'cn=replication manager,cn=config' "
                           "--bind-passwd not-used-here to-consumer"))
            throw std::runtime_error("389: replication could not be set up");
        return made;
    }();
    return *server;
}

// The report of the whole tree, bound as Directory Manager or anonymously.
ReportRun ReportOf(const Ds389Server& server, bool bound) {
    const std::string dir = MakeTempDir();
    std::map<std::string, std::string> env = {{"DS_DIRECTORY", server.Uri() + "/"}, {"HOME", dir}};
    if (bound) {
        env["LDAPBINDDN"] = server.RootDn();
        env["DS_PASSWORD_FILE"] = server.PasswordFile().string();
    } else {
        env["LDAPNOINIT"] = "1";
    }
    ReportRun result;
    result.run = RunTreescan(KeysForReportFile(dir + "/report.txt"), env);
    result.report = ReadFile(dir + "/report.txt");
    fs::remove_all(dir);
    return result;
}

class Ds389Replicas : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::optional<std::string> why = Ds389Server::Unavailable())
            GTEST_SKIP() << why->c_str();
    }
};

struct AuditCase : NamedCase {
    const char* setting; // nsslapd-auditlog-logging-enabled
    const char* audited; // every container's audit line
};

class Ds389Audit : public Ds389Replicas, public ::testing::WithParamInterface<AuditCase> {};

TEST_P(Ds389Audit, SupplierAndConsumerHoldTheSuffixAndContainersFollowTheAuditLog) {
    Ds389Server& server = Supplier();
    ASSERT_TRUE(Dsconf(server, std::string("config replace nsslapd-auditlog-logging-enabled=") +
                                   GetParam().setting));
    const ReportRun bound = ReportOf(server, true);
    EXPECT_THAT(bound.run.exitCode, ::testing::AnyOf(0, 3)) << bound.run.errors;
    EXPECT_EQ(bound.run.errors, "");
    EXPECT_EQ(Occurrences(bound.report, "  partition info:       Master on " + server.Uri()), 1u);
    EXPECT_EQ(
        Occurrences(bound.report, std::string("  partition info:    Read Only on ") + kConsumer),
        1u);
    EXPECT_EQ(Occurrences(bound.report, "  partition info:"), 2u);
    const size_t containers = Occurrences(bound.report, "CONTAINER OBJECT:");
    EXPECT_GT(containers, 10u);
    EXPECT_EQ(Occurrences(bound.report, std::string("         audited: ") + GetParam().audited),
              containers);
    EXPECT_EQ(Occurrences(bound.report, "audit status not read"), 0u);
    EXPECT_EQ(Occurrences(bound.run.screen, "Error reading audit status"), 0u);
}

const AuditCase kAuditCases[] = {
    {{"audit_log_on"}, "on", "YES"},
    {{"audit_log_off"}, "off", "NO"},
};

INSTANTIATE_TEST_SUITE_P(Settings, Ds389Audit, ::testing::ValuesIn(kAuditCases), CaseName());

TEST_F(Ds389Replicas, ConfigHiddenFromAnAnonymousBindIsNamedOncePerRun) {
    Ds389Server& server = Supplier();
    const ReportRun anonymous = ReportOf(server, false);
    EXPECT_EQ(anonymous.run.exitCode, 3) << anonymous.run.errors;
    EXPECT_EQ(anonymous.run.errors, "replicas not read from " + server.Uri() +
                                        ": cn=config is hidden from the bind; their naming "
                                        "contexts are shown as masters\n");
    // Without cn=config the supplier's naming context is all it is known to hold.
    EXPECT_EQ(Occurrences(anonymous.report, "  partition info:"), 1u);
    EXPECT_THAT(anonymous.report, HasSubstr("  partition info:       Master on " + server.Uri()));
    EXPECT_EQ(Occurrences(anonymous.report, "         audited:"), 0u);
    const size_t containers = Occurrences(anonymous.report, "CONTAINER OBJECT:");
    EXPECT_THAT(anonymous.report,
                HasSubstr("\r\n  " + server.Uri() +
                          ": audit status not read: cn=config is hidden from the bind; " +
                          std::to_string(containers) + " left out"));
    EXPECT_EQ(Occurrences(anonymous.report, "audit status not read"), 1u);
    EXPECT_EQ(Occurrences(anonymous.run.screen,
                          "\nDisplayAuditStatus:  Error reading audit status.\nDSERR: No "
                          "referrals."),
              containers);
}

} // namespace
} // namespace treescan::testing
