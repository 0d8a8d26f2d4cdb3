// The partition report of a Samba Active Directory domain of three DCs (tests/support/ldap/
// samba_dc.h): the first, which the program reaches over ldaps://, a second writable DC and a
// read-only one joined to it, each on a loopback address of its own. Every partition root lists
// all three with their replica types; a bind that may not read the nTDSDSA objects gets one line
// on standard error and the connected DC as the master of its naming contexts.
#include "support/ldap/samba_dc.h"
#include "support/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace treescan::testing {
namespace {

using ::testing::HasSubstr;

// The header blocks of the report's partition roots, from the object's first line to the line
// of hyphens that ends its header: the partition report is part of them. What changes with each
// provision (the time of the last change) and the first DC's address are masked.
std::string PartitionHeaders(const std::string& report, const std::string& firstUri) {
    std::istringstream lines(report);
    std::string line;
    std::string headers;
    std::string block;
    bool partition = false;
    while (std::getline(lines, line)) {
        if (line.starts_with("CONTAINER OBJECT: ") || line.starts_with("     LEAF OBJECT: ")) {
            block.clear();
            partition = false;
        }
        if (line.starts_with("   last modified: "))
            line = "   last modified: <time>\r";
        for (size_t at; (at = line.find(firstUri)) != std::string::npos;)
            line.replace(at, firstUri.size(), "ldaps://<first dc>");
        partition = partition || line.starts_with("  partition info: ");
        block += line + "\n";
        if (line.starts_with("---------------------------------------")) {
            if (partition)
                headers += block;
            block.clear();
            partition = false;
        }
    }
    return headers;
}

class SambaDcReplicasTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (SambaDc::CannotRun())
            return;
        // Addresses of this run's own: samba's ports are fixed, and other test runs on the
        // machine may have domain controllers of their own.
        const std::string host = std::to_string(getpid() % 250 + 2);
        first_ = std::make_unique<SambaDc>("127.0.6." + host);
        second_ = std::make_unique<SambaDc>(*first_, "127.0.7." + host, "DC2");
        readOnly_ = std::make_unique<SambaDc>(*first_, "127.0.8." + host, "RODC3",
                                              SambaDc::Role::kReadOnly);
    }
    static void TearDownTestSuite() {
        readOnly_.reset();
        second_.reset();
        first_.reset();
    }

    void SetUp() override {
        if (std::optional<std::string> why = SambaDc::CannotRun())
            GTEST_SKIP() << why.value();
    }

    // The program over ldaps:// to the first DC, bound as bindDn (from the user's ldaprc) with
    // the domain's password; the report into the test's directory.
    static ToolResult Run(const std::string& bindDn, const std::string& name, std::string& report) {
        const std::filesystem::path home = first_->Directory() / ("home-" + name);
        std::filesystem::create_directory(home);
        std::ofstream(home / ".ldaprc") << "BINDDN " << bindDn << "\n";
        const std::string path = (home / "report.txt").string();
        ToolResult run = RunTreescan(KeysForReportFile(path),
                                     {{"DS_DIRECTORY", first_->LdapsUri() + "/"},
                                      {"HOME", home.string()},
                                      {"LDAPTLS_REQCERT", "never"},
                                      {"DS_PASSWORD_FILE", first_->PasswordFile().string()}});
        report = ReadFile(path);
        return run;
    }

    static inline std::unique_ptr<SambaDc> first_;
    static inline std::unique_ptr<SambaDc> second_;
    static inline std::unique_ptr<SambaDc> readOnly_;
};

// The connected DC by the URI it was reached by (and by no other name), holding the operations
// master roles of the domain and the schema, and of the configuration (the domain naming
// master); DC2 writable; RODC3 read-only.
TEST_F(SambaDcReplicasTest, EveryPartitionRootListsEveryDc) {
    std::string report;
    ToolResult run = Run(SambaDc::kAdminDn, "admin", report);
    // 3: values too long for the report are cut, and say so.
    ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 3) << run.screen << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(CompareWithExpected(PartitionHeaders(report, first_->LdapsUri() + ":636"),
                                  "ldap/report/samba_dc_replicas.expected"),
              "");
}

// The user CN=Sites Hidden may read the domain but not the nTDSDSA objects.
TEST_F(SambaDcReplicasTest, SitesHiddenFromTheBindSaySoOnceAndShowTheConnectedDcAsMaster) {
    ASSERT_EQ(std::system(("'" TREESCAN_SOURCE_DIR "/scripts/samba-dc.sh' hide-replicas '" +
                           first_->Directory().string() + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    std::string report;
    ToolResult run =
        Run(std::string("CN=Sites Hidden,CN=Users,") + SambaDc::kBaseDn, "hidden", report);
    ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 3) << run.screen << run.errors;
    EXPECT_EQ(run.errors, "replicas not read from " + first_->LdapsUri() +
                              ":636: CN=Sites is hidden from the bind; their naming contexts "
                              "are shown as masters\n");
    EXPECT_EQ(CompareWithExpected(PartitionHeaders(report, first_->LdapsUri() + ":636"),
                                  "ldap/report/samba_dc_replicas_hidden.expected"),
              "");
}

} // namespace
} // namespace treescan::testing
