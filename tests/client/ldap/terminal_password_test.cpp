// The bind DN's password asked on the terminal when there is no password file: asked once,
// before the options screen, never echoed, and good for every bind of the run.
#include "support/ldap/slapd_server.h"
#include "support/tmux_pane.h"
#include "support/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace treescan::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr char kPassword[] = "TypedSecret7";

TEST(TerminalPassword, IsAskedOnceWithoutEchoAndServesTheBind) {
    if (!TmuxPane::Available())
        GTEST_SKIP() << "tmux is not installed";
    SlapdOptions options;
    options.database.ldif = {std::filesystem::path(TREESCAN_SOURCE_DIR) /
                             "tests/fixtures/ldap/report/basic.ldif"};
    options.rootPassword = kPassword;
    SlapdServer server(options);
    const std::string directory = MakeTempDir();
    // HOME is the test's own directory, so that no ldaprc of the user's applies.
    std::ofstream(directory + "/run.sh")
        << "cd '" << directory << "' || exit 1\n"
        << "HOME='" << directory << "' LDAPBINDDN='" << server.RootDn() << "' DS_DIRECTORY='"
        << server.Uri() << "/' TZ=EST5EDT '" << TREESCAN_BINARY << "'\n"
        << "echo $? > exit\n"
        << "exec sleep 60\n";
    TmuxPane pane("sh " + directory + "/run.sh");
    ASSERT_TRUE(pane.WaitFor("Enter LDAP Password:")) << pane.Shown();
    pane.Keys(kPassword);
    pane.Keys("Enter");
    ASSERT_TRUE(pane.WaitFor("Option:")) << pane.Shown();
    EXPECT_THAT(pane.Shown(), Not(HasSubstr(kPassword)));
    // Asked once: the listing and counting sessions bind with the same typed password, so the
    // run ends without asking again.
    // The run ends with 3: this slapd keeps no cn=config, so the report names the audit status
    // as lacking.
    pane.Keys("5 report.txt Enter c");
    ASSERT_TRUE(pane.WaitUntil([&](const std::string&) {
        return ReadFile(directory + "/exit") == "3\n";
    })) << pane.Shown();
    const std::string report = ReadFile(directory + "/report.txt");
    EXPECT_THAT(report, HasSubstr("cn=Bob Smith.ou=People.dc=example.dc=com"));
    EXPECT_THAT(report, Not(HasSubstr(kPassword)));
    std::filesystem::remove_all(directory);
}

} // namespace
} // namespace treescan::testing
