/*
 * Checks how session settings are built from environment variables and how a bind method is then
 * chosen. The environment tests put a row's values in place with ScopedVariable, call
 * SettingsFromEnvironment and compare the fields or the error text. The bind tests fill
 * SessionSettings by hand and pass the SASL mechanism and the kind of transport as arguments, so
 * they set no variables. The environment belongs to the whole process, so tests that change it
 * must not run at the same time in several threads.
 */
#include "client/ldap/ldap_session_settings.h"
#include "support/named_case.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace treescan::testing {
namespace {

using client::ldap_server::SessionSettings;
using client::ldap_server::SettingsFromEnvironment;
using ::testing::HasSubstr;

// Sets the DS_ variables of a row for the test's duration (null: unset) and restores them.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string before Set runs, because changing the environment
        // may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name))
            old_ = old;
        Set(value);
    }
    // A variable that was set but empty comes back as empty rather than unset, because old_ then
    // holds an empty string instead of nothing.
    ~ScopedVariable() { Set(old_ ? old_->c_str() : nullptr); }

  private:
    void Set(const char* value) {
        // The final 1 tells setenv to overwrite. With 0, a value inherited from the caller's
        // environment would win over the row's.
        if (value)
            setenv(name_, value, 1);
        else
            unsetenv(name_);
    }
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* name_;
    std::optional<std::string> old_;
};

struct EnvironmentCase : NamedCase {
    const char* startTls;
    const char* pageSize;
    // This and expectedPageSize are not looked at in rows that name a problem.
    bool expectedStartTls;
    int expectedPageSize;
    const char* problem; // empty when the settings are valid
};

// Refusals quote the variable and its value. "25x" must be refused as a whole rather than read as
// 25, and 99999999999, which does not fit a 32-bit int, must be refused rather than wrapped or cut
// down.
const EnvironmentCase kEnvironmentCases[] = {
    {{"defaults"}, nullptr, nullptr, false, client::ldap_server::kDefaultPageSize, ""},
    {{"start_tls_yes"}, "yes", nullptr, true, client::ldap_server::kDefaultPageSize, ""},
    {{"start_tls_demand"}, "demand", nullptr, true, client::ldap_server::kDefaultPageSize, ""},
    {{"start_tls_no"}, "no", nullptr, false, client::ldap_server::kDefaultPageSize, ""},
    {{"start_tls_unknown"}, "maybe", nullptr, false, 0, "DS_STARTTLS=maybe: expected"},
    {{"page_size"}, nullptr, "25", false, 25, ""},
    {{"page_size_zero"}, nullptr, "0", false, 0, "DS_PAGE_SIZE=0: expected a positive number"},
    {{"page_size_negative"}, nullptr, "-3", false, 0, "DS_PAGE_SIZE=-3: expected"},
    {{"page_size_trailing_text"}, nullptr, "25x", false, 0, "DS_PAGE_SIZE=25x: expected"},
    {{"page_size_too_large"}, nullptr, "99999999999", false, 0, "DS_PAGE_SIZE=99999999999"},
};

class SettingsFromEnvironmentTest : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(SettingsFromEnvironmentTest, ReadsTheDsVariables) {
    const EnvironmentCase& row = GetParam();
    // These four objects restore the environment on each way out of the test, including the early
    // return for refused rows and a failed ASSERT.
    ScopedVariable startTls("DS_STARTTLS", row.startTls);
    ScopedVariable pageSize("DS_PAGE_SIZE", row.pageSize);
    ScopedVariable passwordFile("DS_PASSWORD_FILE", "/run/secret/directory");
    ScopedVariable bindDn("LDAPBINDDN", "cn=tool,dc=example,dc=com");
    std::string error;
    std::optional<SessionSettings> settings = SettingsFromEnvironment("ldap://h/", error);
    if (*row.problem != '\0') {
        EXPECT_FALSE(settings.has_value());
        EXPECT_THAT(error, HasSubstr(row.problem));
        return;
    }
    ASSERT_TRUE(settings.has_value()) << error;
    EXPECT_EQ(settings->url, "ldap://h/");
    EXPECT_EQ(settings->startTls, row.expectedStartTls);
    EXPECT_EQ(settings->pageSize, row.expectedPageSize);
    EXPECT_EQ(settings->passwordFile, "/run/secret/directory");
    EXPECT_EQ(settings->bindDn, "cn=tool,dc=example,dc=com");
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsFromEnvironmentTest,
                         ::testing::ValuesIn(kEnvironmentCases), CaseName());

struct ReferralHostsCase : NamedCase {
    const char* value;
    std::vector<std::string> expected;
};

// Commas, spaces and tabs all separate names, and runs of them or a trailing comma add no empty
// name: " a.example, b.example\tc.example ," gives three hosts. An unset and an empty variable
// both give an empty list, and "*" is passed on as it stands.
const ReferralHostsCase kReferralHostsCases[] = {
    {{"unset"}, nullptr, {}},
    {{"empty"}, "", {}},
    {{"one"}, "ds2.example.com", {"ds2.example.com"}},
    {{"commas_and_blanks"},
     " a.example, b.example\tc.example ,",
     {"a.example", "b.example", "c.example"}},
    {{"any"}, "*", {"*"}},
};

class ReferralHostsTest : public ::testing::TestWithParam<ReferralHostsCase> {};

TEST_P(ReferralHostsTest, ListsTheHostsNamed) {
    ScopedVariable hosts("DS_REFERRAL_HOSTS", GetParam().value);
    std::string error;
    std::optional<SessionSettings> settings = SettingsFromEnvironment("ldap://h/", error);
    ASSERT_TRUE(settings.has_value()) << error;
    EXPECT_EQ(settings->referralHosts, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Settings, ReferralHostsTest, ::testing::ValuesIn(kReferralHostsCases),
                         CaseName());

// ---- How to bind --------------------------------------------------------------------------------

using client::ldap_server::BindMethod;
using client::ldap_server::ChooseBind;

struct BindCase : NamedCase {
    const char* bindDn;
    const char* passwordFile;
    const char* saslMech;
    bool ldapi;
    // Empty when no bind may be chosen; problem then gives the reason.
    std::optional<BindMethod> expected;
    const char* problem;
    bool anonymous = false; // a referral to a host not trusted with the bind
};

// The rows fix an order of precedence: the anonymous flag, then bind DN with password file, then
// the SASL mechanism, then the transport, where ldapi gives SASL EXTERNAL and TCP gives anonymous.
// Half of the DN and password pair is refused instead of skipped: "/pw" alone fails even over
// ldapi, where nothing set would have worked. Likewise GSSAPI over ldapi does not fall back to
// EXTERNAL. The mechanism name is matched without regard to case, as "external" shows.
const BindCase kBindCases[] = {
    {{"nothing_set_tcp"}, "", "", "", false, BindMethod::kAnonymous, ""},
    {{"nothing_set_ldapi"}, "", "", "", true, BindMethod::kSaslExternal, ""},
    {{"bind_dn_and_password_file"}, "cn=a", "/pw", "", false, BindMethod::kSimple, ""},
    {{"bind_dn_wins_over_ldapi"}, "cn=a", "/pw", "", true, BindMethod::kSimple, ""},
    {{"bind_dn_wins_over_sasl_mech"}, "cn=a", "/pw", "EXTERNAL", false, BindMethod::kSimple, ""},
    {{"bind_dn_without_password_file"}, "cn=a", "", "", false, std::nullopt, "no password file"},
    {{"password_file_without_bind_dn"}, "", "/pw", "", true, std::nullopt, "no bind DN"},
    {{"sasl_mech_external_over_tcp"}, "", "", "external", false, BindMethod::kSaslExternal, ""},
    {{"sasl_mech_other_refused"},
     "",
     "",
     "GSSAPI",
     true,
     std::nullopt,
     "SASL_MECH GSSAPI is not offered"},
    {{"anonymous_wins_over_bind_dn"}, "cn=a", "/pw", "", false, BindMethod::kAnonymous, "", true},
    {{"anonymous_wins_over_sasl_mech"},
     "",
     "",
     "EXTERNAL",
     false,
     BindMethod::kAnonymous,
     "",
     true},
};

class ChooseBindTest : public ::testing::TestWithParam<BindCase> {};

TEST_P(ChooseBindTest, FirstApplyingRuleDecides) {
    const BindCase& row = GetParam();
    SessionSettings settings;
    settings.bindDn = row.bindDn;
    settings.passwordFile = row.passwordFile;
    settings.anonymous = row.anonymous;
    client::ldap_server::BindChoice choice = ChooseBind(settings, row.saslMech, row.ldapi);
    // A row without an expected method passes only if the choice has none either.
    EXPECT_EQ(choice.method, row.expected);
    // An empty substring matches any text, so for rows that expect a method this line checks
    // nothing and the comparison above decides.
    EXPECT_THAT(choice.problem, HasSubstr(row.problem));
}

INSTANTIATE_TEST_SUITE_P(Settings, ChooseBindTest, ::testing::ValuesIn(kBindCases), CaseName());

} // namespace
} // namespace treescan::testing
