// DS_DIRECTORY values: which ones are LDAP URLs, their parts, and the messages for bad ones.
#include "client/ldap/ldap_url.h"

#include "support/named_case.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace treescan::testing {
namespace {

using client::ldap_server::IsLdapUrl;
using client::ldap_server::LdapUrl;
using client::ldap_server::ParseLdapUrl;
using ::testing::HasSubstr;
using ::testing::ValuesIn;

struct KindCase : NamedCase {
    std::string value;
    bool ldap;
};

// The scheme counts in any letter case, but the name alone is not enough: "ldap.yaml" begins with
// ldap and is still a path.
const KindCase kKinds[] = {
    {{"ldap"}, "ldap://localhost/dc=example,dc=com", true},
    {{"ldaps_upper_case"}, "LDAPS://host:636/", true},
    {{"ldapi"}, "ldapi://%2Frun%2Fslapd%2Fldapi/o=x", true},
    {{"relative_path"}, "samples/company.yaml", false},
    {{"absolute_path"}, "/srv/ldap/snapshot.yaml", false},
    {{"file_named_like_a_scheme"}, "ldap.yaml", false},
    {{"other_scheme"}, "http://host/", false},
};

class LdapUrlKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(LdapUrlKind, TellsLdapUrlsFromSnapshotPaths) {
    EXPECT_EQ(IsLdapUrl(GetParam().value), GetParam().ldap);
}

INSTANTIATE_TEST_SUITE_P(Url, LdapUrlKind, ValuesIn(kKinds), CaseName());

struct PartsCase : NamedCase {
    std::string value;
    // Filled in the order scheme, host, port, base, serverUri.
    LdapUrl expected;
};

// serverUri spells out the port even where the URL leaves it to the default: 389 for ldap, 636 for
// ldaps. A socket URL has port 0 and none in its serverUri. Host and base are percent-decoded, so
// %5C%2C%20 becomes a backslash, a comma and a space, while serverUri keeps the socket path
// encoded. The brackets of an IPv6 address are dropped from the host and kept in serverUri.
const PartsCase kParts[] = {
    {{"host_port_base"},
     "ldap://ldap.example.com:1389/dc=example,dc=com",
     {"ldap", "ldap.example.com", 1389, "dc=example,dc=com", "ldap://ldap.example.com:1389"}},
    {{"default_port"}, "ldap://host/o=Acme", {"ldap", "host", 389, "o=Acme", "ldap://host:389"}},
    {{"ldaps_default_port"},
     "ldaps://host/o=Acme",
     {"ldaps", "host", 636, "o=Acme", "ldaps://host:636"}},
    {{"no_base"}, "ldap://host:10389", {"ldap", "host", 10389, "", "ldap://host:10389"}},
    {{"empty_base"}, "ldap://host:10389/", {"ldap", "host", 10389, "", "ldap://host:10389"}},
    {{"encoded_base"},
     "ldap://host/cn=Smith%5C%2C%20Alice,o=Acme",
     {"ldap", "host", 389, "cn=Smith\\, Alice,o=Acme", "ldap://host:389"}},
    {{"ipv6_host"}, "ldap://[::1]:1389/o=x", {"ldap", "::1", 1389, "o=x", "ldap://[::1]:1389"}},
    {{"ldapi_socket_path"},
     "ldapi://%2Ftmp%2Fs%20d%2Fldapi/dc=example,dc=com",
     {"ldapi", "/tmp/s d/ldapi", 0, "dc=example,dc=com", "ldapi://%2Ftmp%2Fs%20d%2Fldapi"}},
    {{"scheme_in_upper_case"}, "LDAP://host/o=x", {"ldap", "host", 389, "o=x", "ldap://host:389"}},
};

class LdapUrlParts : public ::testing::TestWithParam<PartsCase> {};

// Compares member by member, so that a failure names the part that differs.
TEST_P(LdapUrlParts, ParsesEveryPart) {
    std::string error;
    std::optional<LdapUrl> url = ParseLdapUrl(GetParam().value, error);
    ASSERT_TRUE(url) << error;
    const LdapUrl& expected = GetParam().expected;
    EXPECT_EQ(url->scheme, expected.scheme);
    EXPECT_EQ(url->host, expected.host);
    EXPECT_EQ(url->port, expected.port);
    EXPECT_EQ(url->base, expected.base);
    EXPECT_EQ(url->serverUri, expected.serverUri);
}

INSTANTIATE_TEST_SUITE_P(Url, LdapUrlParts, ValuesIn(kParts), CaseName());

struct BadCase : NamedCase {
    std::string value;
    std::string problem;
};

const BadCase kBad[] = {
    {{"not_a_url"}, "samples/company.yaml", "not an ldap://, ldaps:// or ldapi:// URL"},
    {{"port_out_of_range"}, "ldap://host:99999/o=x", "the port is out of range"},
    {{"port_not_a_number"}, "ldap://host:abc/o=x", "the URL is malformed"},
    {{"base_not_a_dn"}, "ldap://host/not%20a%20dn", "the base \"not a dn\" is not a valid DN"},
    {{"attributes"}, "ldap://host/o=x?cn", "an attribute list is not allowed"},
    {{"scope"}, "ldap://host/o=x??sub", "a scope is not allowed"},
    {{"bad_scope"}, "ldap://host/o=x??wide", "the scope is malformed"},
    {{"filter"}, "ldap://host/o=x?\?\?(cn=a)", "a filter is not allowed"},
    {{"extension"}, "ldap://host/o=x?\?\?\?!x-ext", "extensions are not allowed"},
};

class LdapUrlRefused : public ::testing::TestWithParam<BadCase> {};

// The message must quote the URL as it was given, besides the problem. For the invalid DN it
// therefore holds both the encoded URL and the decoded base "not a dn".
TEST_P(LdapUrlRefused, SaysWhatIsWrong) {
    std::string error;
    EXPECT_FALSE(ParseLdapUrl(GetParam().value, error));
    EXPECT_THAT(error, HasSubstr(GetParam().problem));
    EXPECT_THAT(error, HasSubstr("\"" + GetParam().value + "\""));
}

INSTANTIATE_TEST_SUITE_P(Url, LdapUrlRefused, ValuesIn(kBad), CaseName());

} // namespace
} // namespace treescan::testing
