// The test slapd: it starts with the fixtures loaded, answers anonymous searches over TCP and
// the ldapi socket, and hands a container larger than a page out in pages.
#include "support/ldap/slapd_server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ldap.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace treescan::testing {
namespace {

using ::testing::ElementsAre;

// The source directory is fixed at build time, so the fixtures are found from any working
// directory.
const std::filesystem::path kFixtures =
    std::filesystem::path(TREESCAN_SOURCE_DIR) / "tests/fixtures/ldap";

// Unbinding is also what frees the handle, so it is right for a connection that never bound.
struct Unbind {
    void operator()(LDAP* ld) const { ldap_unbind_ext_s(ld, nullptr, nullptr); }
};
using Connection = std::unique_ptr<LDAP, Unbind>;

// Freeing a result frees the entries inside it, so an entry pointer must not outlive its Message.
struct MessageFree {
    void operator()(LDAPMessage* message) const { ldap_msgfree(message); }
};
using Message = std::unique_ptr<LDAPMessage, MessageFree>;

// ldap_initialize only parses the URI; the connection is opened by the first operation. That
// leaves room to set TLS options on the handle afterwards, and lets a test get a handle for a
// server that has stopped. Version 3 is set because libldap starts at version 2, which has no
// controls.
Connection Connect(const std::string& uri) {
    LDAP* ld = nullptr;
    EXPECT_EQ(ldap_initialize(&ld, uri.c_str()), LDAP_SUCCESS);
    int version = LDAP_VERSION3;
    ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
    return Connection(ld);
}

// The entries are borrowed from result, while each DN is allocated by the library and freed once
// copied.
std::vector<std::string> EntryDns(LDAP* ld, LDAPMessage* result) {
    std::vector<std::string> dns;
    for (LDAPMessage* entry = ldap_first_entry(ld, result); entry != nullptr;
         entry = ldap_next_entry(ld, entry)) {
        char* dn = ldap_get_dn(ld, entry);
        dns.emplace_back(dn);
        ldap_memfree(dn);
    }
    return dns;
}

class SlapdServerTest : public ::testing::Test {
  protected:
    // One server serves all tests of the suite, which saves a start for each. This works because
    // they only search and bind, so none changes the data another one sees.
    static void SetUpTestSuite() {
        SlapdOptions options;
        options.database.ldif = {kFixtures / "base.ldif", kFixtures / "many.ldif"};
        server = new SlapdServer(options);
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    static SlapdServer* server;
};
SlapdServer* SlapdServerTest::server = nullptr;

TEST_F(SlapdServerTest, AnonymousBaseSearchOverTcpAndLdapi) {
    // The loop runs the same search over TCP and over the socket, and the trace names the URI that
    // failed.
    for (const std::string& uri : {server->Uri(), server->LdapiUri()}) {
        SCOPED_TRACE(uri);
        Connection ld = Connect(uri);
        LDAPMessage* raw = nullptr;
        ASSERT_EQ(ldap_search_ext_s(ld.get(), "dc=example,dc=com", LDAP_SCOPE_BASE,
                                    "(objectClass=*)", nullptr, 0, nullptr, nullptr, nullptr, 0,
                                    &raw),
                  LDAP_SUCCESS);
        // result takes ownership; raw stays usable as a plain pointer while result lives.
        Message result(raw);
        EXPECT_THAT(EntryDns(ld.get(), raw), ElementsAre("dc=example,dc=com"));
    }
}

TEST_F(SlapdServerTest, RootDnBindsWithTheGeneratedPassword) {
    Connection ld = Connect(server->Uri());
    std::string password = server->RootPassword();
    // A berval carries its length, 5 here, and a non-const pointer, hence the cast. The password
    // below is copied into a local string for the same reason.
    berval wrong{5, const_cast<char*>("wrong")};
    EXPECT_EQ(ldap_sasl_bind_s(ld.get(), server->RootDn().c_str(), LDAP_SASL_SIMPLE, &wrong,
                               nullptr, nullptr, nullptr),
              LDAP_INVALID_CREDENTIALS);
    berval right{password.size(), password.data()};
    // The second bind uses the same connection, so a refused bind must leave it usable.
    EXPECT_EQ(ldap_sasl_bind_s(ld.get(), server->RootDn().c_str(), LDAP_SASL_SIMPLE, &right,
                               nullptr, nullptr, nullptr),
              LDAP_SUCCESS);
}

// The container has 12 matching children, so pages of 5 arrive as 5, 5 and 2, three in all.
TEST_F(SlapdServerTest, PagedSearchDeliversEveryChildInSeveralPages) {
    Connection ld = Connect(server->Uri());
    constexpr ber_int_t kPageSize = 5;
    // An empty cookie asks for the first page; each response brings the cookie for the next, and
    // an empty one ends the loop.
    berval cookie{0, nullptr};
    std::vector<std::string> dns;
    int pages = 0;
    do {
        LDAPControl* page = nullptr;
        // The 1 marks the control as critical, so a server that cannot page must refuse the search
        // instead of returning everything at once.
        ASSERT_EQ(ldap_create_page_control(ld.get(), kPageSize, &cookie, 1, &page), LDAP_SUCCESS);
        LDAPControl* controls[] = {page, nullptr};
        LDAPMessage* raw = nullptr;
        int rc = ldap_search_ext_s(ld.get(), "ou=Many,dc=example,dc=com", LDAP_SCOPE_ONELEVEL,
                                   "(objectClass=person)", nullptr, 0, controls, nullptr, nullptr,
                                   0, &raw);
        // The request has been sent, so the control can go now, before an assertion can leave the
        // function.
        ldap_control_free(page);
        Message result(raw);
        ASSERT_EQ(rc, LDAP_SUCCESS);
        std::vector<std::string> portion = EntryDns(ld.get(), raw);
        EXPECT_LE(portion.size(), static_cast<size_t>(kPageSize));
        dns.insert(dns.end(), portion.begin(), portion.end());
        ++pages;

        LDAPControl** returned = nullptr;
        // This overwrites rc with the result code inside the message. The final 0 keeps the
        // message alive, since result frees it.
        ASSERT_EQ(ldap_parse_result(ld.get(), raw, &rc, nullptr, nullptr, nullptr, &returned, 0),
                  LDAP_SUCCESS);
        LDAPControl* response = ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, returned, nullptr);
        ASSERT_NE(response, nullptr);
        // The old cookie was needed until the request was sent. It is freed before the parse below
        // stores a newly allocated one; on the first round it is null, which ber_memfree accepts.
        ber_memfree(cookie.bv_val);
        cookie = {0, nullptr};
        ber_int_t estimate = 0;
        ASSERT_EQ(ldap_parse_pageresponse_control(ld.get(), response, &estimate, &cookie),
                  LDAP_SUCCESS);
        ldap_controls_free(returned);
    } while (cookie.bv_len > 0);
    ber_memfree(cookie.bv_val);
    // The page count shows that the server really split the result, which the total alone would
    // not.
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(dns.size(), 12u);
    EXPECT_THAT(dns, ::testing::Contains("cn=Member 12,ou=Many,dc=example,dc=com"));
}

// The root DSE is the entry with the empty DN, read with base scope. The attribute is requested by
// name because operational ones such as namingContexts are not returned by default.
std::vector<std::string> RootDseValues(LDAP* ld, const char* attribute) {
    char* attrs[] = {const_cast<char*>(attribute), nullptr};
    LDAPMessage* raw = nullptr;
    EXPECT_EQ(ldap_search_ext_s(ld, "", LDAP_SCOPE_BASE, "(objectClass=*)", attrs, 0, nullptr,
                                nullptr, nullptr, 0, &raw),
              LDAP_SUCCESS);
    Message result(raw);
    std::vector<std::string> values;
    // The library returns null when the entry lacks the attribute, and the result is then an empty
    // vector.
    berval** found = ldap_get_values_len(ld, ldap_first_entry(ld, raw), attribute);
    for (size_t i = 0; found != nullptr && found[i] != nullptr; ++i)
        values.emplace_back(found[i]->bv_val, found[i]->bv_len);
    ldap_value_free_len(found);
    return values;
}

TEST(SlapdServerOptions, SizeLimitAndSecondDatabase) {
    SlapdOptions options;
    options.database.ldif = {kFixtures / "base.ldif", kFixtures / "many.ldif"};
    // The second database has its own suffix and fixture and no extra configuration lines.
    options.extraDatabases.push_back({"o=Second", {kFixtures / "second.ldif"}, {}});
    options.sizeLimit = 3;
    SlapdServer server(options);
    Connection ld = Connect(server.Uri());
    EXPECT_THAT(RootDseValues(ld.get(), "namingContexts"),
                ElementsAre("dc=example,dc=com", "o=Second"));
    LDAPMessage* raw = nullptr;
    // 12 children exceed the limit of 3. The search still hands back a message along with the
    // error code, so it needs an owner like any other.
    EXPECT_EQ(ldap_search_ext_s(ld.get(), "ou=Many,dc=example,dc=com", LDAP_SCOPE_ONELEVEL,
                                "(objectClass=*)", nullptr, 0, nullptr, nullptr, nullptr, 0, &raw),
              LDAP_SIZELIMIT_EXCEEDED);
    Message limited(raw);
    // raw can be reused because limited already owns the first message. One child is below the
    // limit, so this search succeeds.
    EXPECT_EQ(ldap_search_ext_s(ld.get(), "o=Second", LDAP_SCOPE_ONELEVEL, "(objectClass=*)",
                                nullptr, 0, nullptr, nullptr, nullptr, 0, &raw),
              LDAP_SUCCESS);
    Message second(raw);
    EXPECT_THAT(EntryDns(ld.get(), raw), ElementsAre("ou=Branch,o=Second"));
}

// A self-signed certificate for 127.0.0.1 made with openssl into dir; false when openssl is
// not there.
bool MakeCertificate(const std::filesystem::path& dir) {
    std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                          " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                          (dir / "key.pem").string() + "' -out '" + (dir / "cert.pem").string() +
                          "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST(SlapdServerOptions, ListensOnLdapsWithTheGivenCertificate) {
    std::string pattern = (std::filesystem::temp_directory_path() / "treescan-tls-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::filesystem::path dir = pattern;
    // Without openssl the test is skipped, not failed. The directory is removed here because the
    // skip returns from the test.
    if (!MakeCertificate(dir)) {
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "openssl cannot make a test certificate";
    }
    SlapdOptions options;
    // The certificate is self-signed, so the same file serves as certificate and as CA.
    options.tls = SlapdTls{dir / "cert.pem", dir / "key.pem", dir / "cert.pem"};
    {
        // The inner block ends the connection and then the server before the directory with their
        // certificate is removed.
        SlapdServer server(options);
        ASSERT_THAT(server.LdapsUri(), ::testing::StartsWith("ldaps://127.0.0.1:"));
        Connection ld = Connect(server.LdapsUri());
        std::string ca = (dir / "cert.pem").string();
        ASSERT_EQ(ldap_set_option(ld.get(), LDAP_OPT_X_TLS_CACERTFILE, ca.c_str()), LDAP_SUCCESS);
        int newContext = 0;
        // TLS options set on a handle take effect only once a new context is built from them, so
        // this must follow the CA file and come before the first operation. Zero asks for a client
        // context.
        ASSERT_EQ(ldap_set_option(ld.get(), LDAP_OPT_X_TLS_NEWCTX, &newContext), LDAP_SUCCESS);
        EXPECT_THAT(RootDseValues(ld.get(), "namingContexts"), ElementsAre("dc=example,dc=com"));
    }
    std::filesystem::remove_all(dir);
}

// The directory and URI are copied out of the block, so they can still be checked after the server
// is destroyed.
TEST(SlapdServerLifetime, StopsItsServerAndRemovesItsDirectory) {
    std::filesystem::path dir;
    std::string uri;
    {
        SlapdServer server;
        dir = server.Directory();
        uri = server.Uri();
        EXPECT_TRUE(std::filesystem::exists(dir / "ldapi"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
    // Getting a handle still succeeds here, as nothing connects before the search.
    Connection ld = Connect(uri);
    // Two seconds bound both the connect and the search, so a port that does not answer cannot
    // hang the test.
    timeval timeout{2, 0};
    ldap_set_option(ld.get(), LDAP_OPT_NETWORK_TIMEOUT, &timeout);
    LDAPMessage* raw = nullptr;
    int rc = ldap_search_ext_s(ld.get(), "", LDAP_SCOPE_BASE, "(objectClass=*)", nullptr, 0,
                               nullptr, nullptr, &timeout, 0, &raw);
    // A search that never reached a server leaves raw null, and the Message then frees nothing.
    Message result(raw);
    EXPECT_EQ(rc, LDAP_SERVER_DOWN);
}

} // namespace
} // namespace treescan::testing
