/*
 * Checks which bind DN results from a user's LDAP configuration files and settings. Each row lists
 * files to write, and the test puts them in a scratch directory before it asks for the DN. Home,
 * current directory, rc name and environment value are handed over in a structure, so the test
 * changes neither the process's environment nor its working directory.
 */
#include "client/ldap/ldap_user_config.h"
#include "client/ldap/scratch_dir.h"
#include "support/named_case.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace treescan::testing {
namespace {

namespace fs = std::filesystem;
using client::ldap_server::UserBindDn;
using client::ldap_server::UserConfigPlaces;

// Files are named relative to a fresh directory holding home/ and cwd/.
struct BindDnCase : NamedCase {
    std::vector<std::pair<const char*, const char*>> files;
    const char* rcName;
    const char* envBindDn;
    bool noInit;
    const char* expected;
};

// A later source overrides an earlier one: home/ldaprc, home/.ldaprc, cwd/ldaprc, the file named
// by rcName, then the environment value. With noInit even the environment's cn=e is dropped. A
// longer keyword such as BINDDNX does not match, and BINDDN without a value sets nothing.
const BindDnCase kBindDnCases[] = {
    {{"nothing_configured"}, {}, "", "", false, ""},
    {{"home_ldaprc"}, {{"home/ldaprc", "BINDDN cn=a\n"}}, "", "", false, "cn=a"},
    {{"home_dot_ldaprc_after_home_ldaprc"},
     {{"home/ldaprc", "BINDDN cn=a\n"}, {"home/.ldaprc", "BINDDN cn=b\n"}},
     "",
     "",
     false,
     "cn=b"},
    {{"current_directory_after_home"},
     {{"home/.ldaprc", "BINDDN cn=b\n"}, {"cwd/ldaprc", "BINDDN cn=c\n"}},
     "",
     "",
     false,
     "cn=c"},
    {{"ldaprc_variable_after_ldaprc"},
     {{"cwd/ldaprc", "BINDDN cn=c\n"}, {"home/.mine", "BINDDN cn=d\n"}},
     "mine",
     "",
     false,
     "cn=d"},
    {{"environment_after_files"}, {{"cwd/ldaprc", "BINDDN cn=c\n"}}, "", "cn=e", false, "cn=e"},
    {{"ldapnoinit_reads_nothing"}, {{"home/ldaprc", "BINDDN cn=a\n"}}, "", "cn=e", true, ""},
    {{"keyword_in_any_case_value_trimmed"},
     {{"home/ldaprc", "  binddn\t cn=f, o=Example  \n"}},
     "",
     "",
     false,
     "cn=f, o=Example"},
    {{"comments_and_other_options_ignored"},
     {{"home/ldaprc", "# BINDDN cn=g\nBASE dc=example\nBINDDNX cn=h\nBINDDN\n"}},
     "",
     "",
     false,
     ""},
    {{"last_line_of_a_file_wins"},
     {{"home/ldaprc", "BINDDN cn=a\nBINDDN cn=b\n"}},
     "",
     "",
     false,
     "cn=b"},
};

class UserBindDnTest : public ::testing::TestWithParam<BindDnCase> {
  protected:
    // The directories must exist before the test body writes into them, because an ofstream does
    // not create them and would fail without a word.
    void SetUp() override {
        fs::create_directory(dir_.Path("home"));
        fs::create_directory(dir_.Path("cwd"));
    }

    ScratchDir dir_;
};

TEST_P(UserBindDnTest, FollowsTheUserConfigurationOrder) {
    const BindDnCase& row = GetParam();
    // Each stream is a temporary that is flushed and closed at the end of its statement, so the
    // text is on disk before UserBindDn reads it.
    for (const auto& [name, text] : row.files)
        std::ofstream(dir_.Path(name)) << text;
    UserConfigPlaces places;
    places.home = dir_.Path("home");
    places.currentDir = dir_.Path("cwd");
    places.rcName = row.rcName;
    places.envBindDn = row.envBindDn;
    places.noInit = row.noInit;
    EXPECT_EQ(UserBindDn(places), row.expected);
}

INSTANTIATE_TEST_SUITE_P(UserConfig, UserBindDnTest, ::testing::ValuesIn(kBindDnCases), CaseName());

} // namespace
} // namespace treescan::testing
