/*
 * Gives the session tests one shared slapd, filled from fixtures and a generated large container,
 * and the settings to open sessions on it. The first use of Shared() makes the certificate and
 * data files and then starts the server; ServerSettings and BoundSettings both go through it, so
 * no test has to start it first.
 */
#include "client/ldap/session_test_support.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace treescan::testing {

namespace fs = std::filesystem;
using client::ldap_server::Session;
using client::ldap_server::SessionSettings;

namespace {

const fs::path kFixtures = fs::path(TREESCAN_SOURCE_DIR) / "tests/fixtures/ldap";

void WriteLargeContainer(const fs::path& path) {
    std::ofstream ldif(path);
    ldif << "dn: " << kLarge << "\nobjectClass: organizationalUnit\nou: Large\n";
    for (int i = 0; i < kLargeCount; ++i)
        ldif << "\ndn: cn=p" << i << "," << kLarge << "\nobjectClass: person\ncn: p" << i
             << "\nsn: x\n";
}

} // namespace

void MakeCertificate(const fs::path& dir) {
    std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                          " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                          (dir / "server.key").string() + "' -out '" +
                          (dir / "server.crt").string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("cannot make a test certificate with openssl");
}

SessionServer& SessionServer::Shared() {
    static SessionServer server;
    return server;
}

SessionServer::SessionServer() {
    MakeCertificate(files_.Root());
    WriteLargeContainer(files_.Root() / "large.ldif");

    SlapdOptions options;
    options.database.suffix = kBase;
    options.database.ldif = {kFixtures / "base.ldif", kFixtures / "session.ldif",
                             files_.Root() / "large.ldif"};
    // slapd applies the first access rule whose target matches, so the catch-all must stay last.
    // The four backslashes become two in C++ and one in slapd's quoted argument, leaving \+, a
    // literal plus in the peer credential DN.
    options.database.config = {
        "limits anonymous size=" + std::to_string(kAnonymousSizeLimit),
        "access to dn.subtree=\"ou=sealed,dc=example,dc=com\" by tls_ssf=64 read by * none",
        "access to dn.subtree=\"ou=local,dc=example,dc=com\""
        " by dn.regex=\"^gidNumber=[0-9]+\\\\+uidNumber=[0-9]+,cn=peercred,cn=external,cn=auth$\""
        " read by * none",
        "access to dn.subtree=\"ou=members,dc=example,dc=com\" by users read by * none",
        "access to * by * read"};
    options.tls = SlapdTls{files_.Root() / "server.crt", files_.Root() / "server.key", {}};
    slapd_ = std::make_unique<SlapdServer>(options);
}

std::string WriteFile(const std::string& path, std::string_view contents, mode_t mode) {
    // The temporary stream closes, and so flushes, at the end of this statement, before the mode
    // is set and the path returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
    chmod(path.c_str(), mode);
    return path;
}

SessionSettings ServerSettings(const std::string& url) {
    SessionSettings settings;
    settings.url = url;
    settings.tlsCaCertFile = SessionServer::Shared().CaCertFile();
    return settings;
}

SessionSettings BoundSettings(const std::string& password) {
    SessionServer& server = SessionServer::Shared();
    SessionSettings settings = ServerSettings(server.LdapUrl());
    settings.bindDn = server.Slapd().RootDn();
    // Each call rewrites the same file, so settings from an earlier call will then read the newer
    // password.
    settings.passwordFile = WriteFile(server.FilePath("password"), password + "\n", 0600);
    return settings;
}

Session OpenOrFail(const SessionSettings& settings) {
    std::string error;
    std::optional<Session> session = Session::Open(settings, error);
    if (!session)
        throw std::runtime_error(error);
    return std::move(*session);
}

} // namespace treescan::testing
