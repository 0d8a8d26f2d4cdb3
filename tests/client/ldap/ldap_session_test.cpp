/*
 * Opens LDAP sessions and checks what they may read or how they fail, against a shared live server
 * and against local sockets that refuse or never answer. Three parameterized suites draw their
 * rows from constant tables: ways to connect that work, setups that must fail with a given reason,
 * and steps that must end by timeout. In each suite a row is turned into session settings, the
 * session is opened with them, and then either an entry is read or the error text is checked.
 * Error texts are matched by the URL at the front and a reason inside, so the wording around the
 * reason may vary.
 */
#include "client/ldap/ldap_session.h"
#include "client/ldap/session_test_support.h"
#include "support/named_case.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace treescan::testing {
namespace {

using client::ldap_server::LdapError;
using client::ldap_server::SearchPage;
using client::ldap_server::Session;
using client::ldap_server::SessionSettings;
using ::testing::HasSubstr;
using ::testing::StartsWith;

enum class Url { kLdap, kLdaps, kLdapi };

// The socket case leaves the switch and falls to the last return, so every path returns a value.
// There is no default label, which lets a compiler warn when a new enumerator is not handled here.
std::string UrlOf(Url url) {
    SessionServer& server = SessionServer::Shared();
    switch (url) {
    case Url::kLdap:
        return server.LdapUrl();
    case Url::kLdaps:
        return server.LdapsUrl();
    case Url::kLdapi:
        break;
    }
    return server.LdapiUrl();
}

// ---- Ways to connect and bind that succeed, each shown by what it may then read ----------

struct ConnectCase : NamedCase {
    // Read only when bindAsRoot is false; a row that binds as root takes its URL from
    // BoundSettings.
    Url url;
    bool startTls;
    bool bindAsRoot;
    const char* readableDn; // an entry only this way of connecting may read
};

// Both TLS rows read ou=sealed, so StartTLS and ldaps have to earn the same access. ou=local goes
// with the socket and ou=members with the bind. ou=People is the one entry here that the plain
// anonymous session is expected to read.
const ConnectCase kConnectCases[] = {
    {{"anonymous"}, Url::kLdap, false, false, "ou=People,dc=example,dc=com"},
    {{"simple_bind"}, Url::kLdap, false, true, "ou=members,dc=example,dc=com"},
    {{"start_tls"}, Url::kLdap, true, false, "ou=sealed,dc=example,dc=com"},
    {{"ldaps"}, Url::kLdaps, false, false, "ou=sealed,dc=example,dc=com"},
    {{"ldapi_sasl_external"}, Url::kLdapi, false, false, "ou=local,dc=example,dc=com"},
};

class ConnectTest : public ::testing::TestWithParam<ConnectCase> {};

// Opening without an error would not show which identity or protection the session ended up with.
// Reading the guarded entry does, because the next test shows that a plain anonymous session
// cannot get it.
TEST_P(ConnectTest, OpensAndReads) {
    const ConnectCase& row = GetParam();
    SessionSettings settings = row.bindAsRoot
                                   ? BoundSettings(SessionServer::Shared().Slapd().RootPassword())
                                   : ServerSettings(UrlOf(row.url));
    settings.startTls = row.startTls;
    Session session = OpenOrFail(settings);
    SearchPage page;
    LdapError error;
    ASSERT_TRUE(session.ReadEntry(row.readableDn, page, error)) << error.message;
    // Has to be fatal, since the next line indexes the first entry.
    ASSERT_EQ(page.entries.size(), 1u);
    EXPECT_EQ(page.entries[0].dn, row.readableDn);
}

INSTANTIATE_TEST_SUITE_P(Session, ConnectTest, ::testing::ValuesIn(kConnectCases), CaseName());

// The entries the ways of connecting above may read are hidden from a plain anonymous session.
TEST(SessionAccessTest, PlainAnonymousSessionCannotReadTheGuardedEntries) {
    Session session = OpenOrFail(ServerSettings(UrlOf(Url::kLdap)));
    for (const char* dn : {"ou=sealed,dc=example,dc=com", "ou=local,dc=example,dc=com",
                           "ou=members,dc=example,dc=com"}) {
        // Fresh for each DN, so entries of an earlier read cannot be taken for this one's.
        SearchPage page;
        LdapError error;
        // A server may hide an entry by an error or by an empty result, and both count as hidden.
        // The check fails only when the read succeeds and also returns an entry.
        EXPECT_FALSE(session.ReadEntry(dn, page, error) && !page.entries.empty()) << dn;
    }
}

// A port on 127.0.0.1 that nobody listens on: bound, never listened on, closed.
int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the zeroed address is 0, which asks the kernel to pick a free one; getsockname
    // then tells which one it picked.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// ---- Failures to connect or bind: one line naming the URL and the reason --------------------

enum class Setup {
    kWrongPassword,
    kPasswordFileReadable,
    kPasswordFileNotRegular,
    kNoPasswordFile,
    kPasswordFileWithoutBindDn,
    kClosedPort,
    kUntrustedTls,
    kStartTlsUntrusted
};

struct FailureCase : NamedCase {
    Setup setup;
    // Part of the expected error, not the whole of it; the URL in front is checked separately.
    const char* reason;
};

// The two certificate reasons end inside an open parenthesis on purpose: they are matched as
// substrings, so what follows TLS_CACERT is left open.
const FailureCase kFailureCases[] = {
    {{"wrong_password"},
     Setup::kWrongPassword,
     "cannot bind as cn=admin,dc=example,dc=com: "
     "Invalid credentials"},
    {{"password_file_readable_by_others"},
     Setup::kPasswordFileReadable,
     "group or others may read it"},
    {{"password_file_not_regular"}, Setup::kPasswordFileNotRegular, "not a regular file"},
    {{"bind_dn_without_password_file"}, Setup::kNoPasswordFile, "no password file"},
    {{"password_file_without_bind_dn"}, Setup::kPasswordFileWithoutBindDn, "no bind DN"},
    {{"closed_port"}, Setup::kClosedPort, "cannot connect: Can't contact LDAP server"},
    {{"ldaps_untrusted_certificate"},
     Setup::kUntrustedTls,
     "cannot connect: the server's certificate does not verify (TLS_CACERT"},
    {{"start_tls_untrusted_certificate"},
     Setup::kStartTlsUntrusted,
     "cannot start TLS: the server's certificate does not verify (TLS_CACERT"},
};

// Starts from settings that bind with the real root password and spoils one thing, so that the
// row's reason is the only cause of failure. The closed port and TLS rows replace the settings
// altogether, which leaves the root bind out of them.
SessionSettings FailureSettings(Setup setup) {
    SessionServer& server = SessionServer::Shared();
    SessionSettings settings = BoundSettings(server.Slapd().RootPassword());
    switch (setup) {
    case Setup::kWrongPassword:
        // Mode 0600 lets the file pass the permission check, so the refusal comes from the server
        // and not from the client.
        settings.passwordFile = WriteFile(server.FilePath("wrong"), "not-it", 0600);
        break;
    case Setup::kPasswordFileReadable:
        // The password inside stays correct; only the mode changes, so the permissions alone must
        // stop the session.
        chmod(settings.passwordFile.c_str(), 0644);
        break;
    case Setup::kPasswordFileNotRegular:
        settings.passwordFile = server.FilePath("");
        break;
    case Setup::kNoPasswordFile:
        settings.passwordFile.clear();
        break;
    case Setup::kPasswordFileWithoutBindDn:
        settings.bindDn.clear();
        break;
    case Setup::kClosedPort:
        settings = ServerSettings("ldap://127.0.0.1:" + std::to_string(ClosedPort()) + "/" + kBase);
        break;
    case Setup::kUntrustedTls:
        settings = ServerSettings(UrlOf(Url::kLdaps));
        // An empty CA file holds no certificate to verify the server's against. Over ldaps the
        // handshake is part of connecting, hence the reason "cannot connect".
        settings.tlsCaCertFile = WriteFile(server.FilePath("empty.crt"), "", 0644);
        break;
    case Setup::kStartTlsUntrusted:
        // The same empty CA file, but the plain URL connects first and verification fails during
        // the upgrade, hence "cannot start TLS".
        settings = ServerSettings(UrlOf(Url::kLdap));
        settings.tlsCaCertFile = WriteFile(server.FilePath("empty.crt"), "", 0644);
        settings.startTls = true;
        break;
    }
    return settings;
}

class OpenFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(OpenFailureTest, GivesOneLineNamingUrlAndReason) {
    SessionSettings settings = FailureSettings(GetParam().setup);
    std::string error;
    EXPECT_FALSE(Session::Open(settings, error).has_value());
    EXPECT_THAT(error, StartsWith(settings.url + ": "));
    EXPECT_THAT(error, HasSubstr(GetParam().reason));
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // The root password must not show up in the message, whichever step failed.
    EXPECT_THAT(error, ::testing::Not(HasSubstr(SessionServer::Shared().Slapd().RootPassword())));
}

INSTANTIATE_TEST_SUITE_P(Session, OpenFailureTest, ::testing::ValuesIn(kFailureCases), CaseName());

// ---- A server that takes the connection but never answers ------------------------------------

// Listens on a free port of 127.0.0.1 and never accepts: connecting succeeds, nothing answers.
class SilentServer {
  public:
    SilentServer() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The kernel completes TCP connections for a listening socket by itself, up to the
        // backlog, so clients connect although accept is never called.
        listen(fd_, 4);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { close(fd_); }
    int Port() const { return port_; }

  private:
    // Owned by this object and closed by the destructor.
    int fd_;
    int port_ = 0;
};

enum class Silent { kRead, kStartTls, kLdapsHandshake };

struct SilentCase : NamedCase {
    Silent step;
    const char* scheme;
    const char* reason;
};

// Only the read row fixes the timeout wording, and its 1 s is the operationTimeout the test sets.
// The other rows stop after the name of the failed step.
const SilentCase kSilentCases[] = {
    {{"read_root_dse"}, Silent::kRead, "ldap", "cannot read \"\": no answer within 1 s"},
    {{"start_tls"}, Silent::kStartTls, "ldap", "cannot start TLS: "},
    {{"ldaps_handshake"}, Silent::kLdapsHandshake, "ldaps", "cannot connect: "},
};

class SilentServerTest : public ::testing::TestWithParam<SilentCase> {};

// Each step fails once its timeout has passed instead of waiting for ever.
TEST_P(SilentServerTest, FailsTheStepNamingTheUrl) {
    const SilentCase& row = GetParam();
    // Declared before the session and so destroyed after it; closing the socket earlier would turn
    // the silence into a refused or reset connection.
    SilentServer silent;
    SessionSettings settings;
    settings.url = std::string(row.scheme) + "://127.0.0.1:" + std::to_string(silent.Port()) + "/";
    settings.networkTimeout = std::chrono::seconds(1);
    settings.operationTimeout = std::chrono::seconds(1);
    settings.startTls = row.step == Silent::kStartTls;

    std::string openError;
    // With neither TLS nor a bind, opening must succeed against the silent server, so in the read
    // row the failure has to come from ReadRootDse.
    std::optional<Session> session = Session::Open(settings, openError);
    // Holds the open error unless the read row replaces it below, so the last two checks serve
    // every row.
    std::string message = openError;
    if (row.step == Silent::kRead) {
        ASSERT_TRUE(session) << openError;
        client::ldap_server::RootDse dse;
        LdapError error;
        EXPECT_FALSE(session->ReadRootDse(dse, error));
        EXPECT_EQ(error.code, LDAP_TIMEOUT);
        message = error.message;
    } else {
        EXPECT_FALSE(session.has_value());
    }
    EXPECT_THAT(message, StartsWith(settings.url + ": "));
    EXPECT_THAT(message, HasSubstr(row.reason));
}

INSTANTIATE_TEST_SUITE_P(Session, SilentServerTest, ::testing::ValuesIn(kSilentCases), CaseName());

} // namespace
} // namespace treescan::testing
