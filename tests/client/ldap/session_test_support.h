// The server the session tests share and helpers to set up sessions with it.
#pragma once

#include "client/ldap/ldap_session.h"
#include "client/ldap/scratch_dir.h"
#include "support/ldap/slapd_server.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace treescan::testing {

inline constexpr const char* kBase = "dc=example,dc=com";
inline constexpr const char* kLarge = "ou=Large,dc=example,dc=com";
inline constexpr int kLargeCount = 1100; // cn=p0 .. cn=p1099 under kLarge
inline constexpr int kAnonymousSizeLimit = 10;

// The test server, started on first use and stopped at exit: base.ldif, session.ldif and the
// large container; ldaps and StartTLS with a certificate made for 127.0.0.1 at start; access
// rules that leave ou=sealed to TLS sessions, ou=local to the local user over ldapi and
// ou=members to bound users; anonymous searches limited to kAnonymousSizeLimit entries.
class SessionServer {
  public:
    static SessionServer& Shared();

    const SlapdServer& Slapd() const { return *slapd_; }
    std::string LdapUrl() const { return slapd_->Uri() + "/" + kBase; }
    std::string LdapsUrl() const { return slapd_->LdapsUri() + "/" + kBase; }
    std::string LdapiUrl() const { return slapd_->LdapiUri() + "/" + kBase; }
    std::string CaCertFile() const { return files_.Path("server.crt"); }
    // A path for a test's own file, in a directory removed at exit.
    std::string FilePath(std::string_view name) const { return files_.Path(name); }

  private:
    SessionServer();
    ScratchDir files_; // declared first: removed after the server has stopped
    std::unique_ptr<SlapdServer> slapd_;
};

// Makes server.key and a self-signed server.crt for 127.0.0.1 in dir with openssl.
void MakeCertificate(const std::filesystem::path& dir);

// Writes contents to path with the given permission bits and returns path.
std::string WriteFile(const std::string& path, std::string_view contents, mode_t mode);

// Settings for url on the test server: its certificate trusted, anonymous.
client::ldap_server::SessionSettings ServerSettings(const std::string& url);

// Settings that bind as the server's root DN with a private password file holding password.
client::ldap_server::SessionSettings BoundSettings(const std::string& password);

// A session that must open; the test fails with the message otherwise.
client::ldap_server::Session OpenOrFail(const client::ldap_server::SessionSettings& settings);

} // namespace treescan::testing
