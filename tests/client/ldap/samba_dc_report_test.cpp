// The program against a Samba Active Directory domain controller (tests/support/ldap/
// samba_dc.h), bound as the domain's Administrator over ldaps://.
#include "support/ldap/samba_dc.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace treescan::testing {
namespace {

class SambaDcReportTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (SambaDc::CannotRun())
            return;
        server_ = std::make_unique<SambaDc>();
        // The bind DN comes from the user's ldaprc, the password from its 0600 file.
        home_ = server_->Directory() / "home";
        std::filesystem::create_directory(home_);
        std::ofstream(home_ / ".ldaprc") << "BINDDN " << SambaDc::kAdminDn << "\n";
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        if (std::optional<std::string> why = SambaDc::CannotRun())
            GTEST_SKIP() << why.value();
    }

    static ToolResult Run(const std::string& url, const std::string& reportPath) {
        return RunTreescan(KeysForReportFile(reportPath),
                           {{"DS_DIRECTORY", url},
                            {"HOME", home_.string()},
                            {"LDAPTLS_REQCERT", "never"},
                            {"DS_PASSWORD_FILE", server_->PasswordFile().string()}});
    }

    static inline std::unique_ptr<SambaDc> server_;
    static inline std::filesystem::path home_;
};

// THE FAULT TO MEND IN PHASE 2. The continuation references AD sends for its other naming
// contexts (ldaps://tree.test/CN=Configuration,...) no longer fail the run ("All referrals
// failed." from BuildServerList before); the run now stops at its first object instead,
// [Root], with "DN too long" (-353) from ComputeBufferSize while reading its attributes, and
// exits 1 after reporting that one object. Phase 2 makes this run complete (exit 0) and hold
// the domain's users; this test then asserts that.
TEST_F(SambaDcReportTest, TodayTheReportStopsAtTheRootWithDnTooLong) {
    const std::string report = (server_->Directory() / "report.txt").string();
    ToolResult run = Run(server_->LdapsUri() + "/", report);
    EXPECT_EQ(run.exitCode, 1) << run.screen << run.errors;
    EXPECT_NE(run.screen.find("Error returned from ListObjects. (-353)"), std::string::npos)
        << run.screen;
    EXPECT_EQ(run.screen.find("All referrals failed"), std::string::npos) << run.screen;
    std::string text = ReadFile(report);
    EXPECT_NE(text.find("CONTAINER OBJECT: [Root]"), std::string::npos) << text;
    EXPECT_EQ(text.find("User 000"), std::string::npos);
}

} // namespace
} // namespace treescan::testing
