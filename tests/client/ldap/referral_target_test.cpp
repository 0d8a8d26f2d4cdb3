// Where referrals go and how they bind: the password only to the directory's host and the hosts
// the user names, never with weaker protection than the directory URL's.
#include "client/ldap/referral_target.h"
#include "support/named_case.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace treescan::testing {
namespace {

using client::ldap_server::BindFacts;
using client::ldap_server::FollowReferral;
using client::ldap_server::LdapUrl;
using client::ldap_server::ParseLdapUrl;
using client::ldap_server::SessionSettings;

// What should become of a referral: refused, followed with the user's own way of binding, or
// followed without any identity.
enum class Bind { kNotFollowed, kUser, kAnonymous };

struct ReferralCase : NamedCase {
    const char* directory;
    const char* url;
    std::vector<std::string> referralHosts;
    BindFacts facts;
    bool simpleBind; // the user binds with a DN and a password file, else as the facts say
    Bind expected;
    // Expected in the target, not set for the user. It is true where an ldaps directory refers to
    // a plain ldap URL.
    bool startTls = false;
};

const BindFacts kPlain{};
// Differs from the next constant only in the second flag, so a pair of rows can show that
// verification decides.
const BindFacts kVerifiedCertificate{true, true};
const BindFacts kUnverifiedCertificate{true, false};

// A password goes to the directory's own host whatever the port or letter case, and elsewhere only
// if referralHosts names the host or holds "*". Without a password, the identity may go to an
// unnamed host, but only from an ldaps directory with a verified certificate; the password row
// with those same facts stays anonymous. Sockets are stricter: a directory reached over a socket
// may refer to that same socket, and "*" opens no other.
const ReferralCase kReferralCases[] = {
    {{"same_host_other_port"},
     "ldap://ds1:389/",
     "ldap://ds1:3890/o=x",
     {},
     kPlain,
     true,
     Bind::kUser},
    {{"host_in_other_case"}, "ldap://DS1/", "ldap://ds1/o=x", {}, kPlain, true, Bind::kUser},
    {{"other_host"}, "ldap://ds1/", "ldap://ds2/o=x", {}, kPlain, true, Bind::kAnonymous},
    {{"other_host_named"},
     "ldap://ds1/",
     "ldap://DS2/o=x",
     {"ds3", "ds2"},
     kPlain,
     true,
     Bind::kUser},
    {{"other_host_any"}, "ldap://ds1/", "ldap://ds2/o=x", {"*"}, kPlain, true, Bind::kUser},
    {{"other_host_not_named"},
     "ldap://ds1/",
     "ldap://ds2/o=x",
     {"ds3"},
     kPlain,
     true,
     Bind::kAnonymous},
    {{"external_over_verified_tls"},
     "ldaps://ds1/",
     "ldap://ds2/o=x",
     {},
     kVerifiedCertificate,
     false,
     Bind::kUser,
     true},
    {{"external_over_unverified_tls"},
     "ldaps://ds1/",
     "ldaps://ds2/o=x",
     {},
     kUnverifiedCertificate,
     false,
     Bind::kAnonymous},
    {{"external_in_clear"},
     "ldap://ds1/",
     "ldap://ds2/o=x",
     {},
     kVerifiedCertificate,
     false,
     Bind::kAnonymous},
    {{"password_over_verified_tls"},
     "ldaps://ds1/",
     "ldaps://ds2/o=x",
     {},
     kVerifiedCertificate,
     true,
     Bind::kAnonymous},
    {{"other_host_after_ldaps_keeps_tls"},
     "ldaps://ds1/",
     "ldap://ds2/o=x",
     {},
     kPlain,
     true,
     Bind::kAnonymous,
     true},
    {{"own_socket"},
     "ldapi://%2Frun%2Fa/",
     "ldapi://%2Frun%2Fa/o=x",
     {},
     kPlain,
     true,
     Bind::kUser},
    {{"other_socket"},
     "ldapi://%2Frun%2Fa/",
     "ldapi://%2Frun%2Fb/o=x",
     {"*"},
     kPlain,
     true,
     Bind::kNotFollowed},
    {{"socket_from_tcp"},
     "ldap://ds1/",
     "ldapi://%2Frun%2Fa/o=x",
     {"*"},
     kPlain,
     true,
     Bind::kNotFollowed},
    {{"not_a_url"}, "ldap://ds1/", "http://ds1/", {"*"}, kPlain, true, Bind::kNotFollowed},
};

class FollowReferralTest : public ::testing::TestWithParam<ReferralCase> {};

TEST_P(FollowReferralTest, BindsOnlyWhereTheUserSendsThePassword) {
    const ReferralCase& row = GetParam();
    std::string error;
    std::optional<LdapUrl> directory = ParseLdapUrl(row.directory, error);
    ASSERT_TRUE(directory.has_value()) << error;
    SessionSettings user;
    user.url = row.directory;
    user.referralHosts = row.referralHosts;
    // Without this both fields stay empty, which stands for a user who binds by other means than a
    // password.
    if (row.simpleBind) {
        user.bindDn = "cn=tool,o=x";
        user.passwordFile = "/run/pw";
    }
    std::string refusal;
    auto target = FollowReferral(user, *directory, row.url, row.facts, refusal);
    // A refused referral has no target to look into, so the test ends here, after checking that a
    // reason was given.
    if (row.expected == Bind::kNotFollowed) {
        EXPECT_FALSE(target.has_value());
        EXPECT_FALSE(refusal.empty());
        return;
    }
    ASSERT_TRUE(target.has_value()) << refusal;
    // Holds for all rows that get this far, since their referral URLs all end in o=x.
    EXPECT_EQ(target->base, "o=x");
    EXPECT_EQ(target->settings.anonymous, row.expected == Bind::kAnonymous);
    // The password file may be missing for two reasons: the bind is anonymous, or the user never
    // had one. In external_over_verified_tls the bind is not anonymous, yet the field must be
    // empty.
    EXPECT_EQ(target->settings.passwordFile.empty(),
              row.expected == Bind::kAnonymous || !row.simpleBind);
    EXPECT_EQ(target->settings.bindDn, row.expected == Bind::kUser ? user.bindDn : "");
    EXPECT_EQ(target->settings.startTls, row.startTls);
}

INSTANTIATE_TEST_SUITE_P(Referrals, FollowReferralTest, ::testing::ValuesIn(kReferralCases),
                         CaseName());

} // namespace
} // namespace treescan::testing
