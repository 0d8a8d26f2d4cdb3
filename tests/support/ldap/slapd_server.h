// A private slapd for tests: back-mdb in a fresh temporary directory, a generated slapd.conf
// with the core, cosine, inetorgperson and nis schemas, LDIF fixtures loaded with slapadd
// before start, listening on 127.0.0.1 on a free port and on an ldapi socket in the temporary
// directory. The destructor stops it by its pid and removes the directory. It never reads or
// changes the system's slapd configuration or service.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace treescan::testing {

struct SlapdDatabase {
    std::string suffix;
    std::vector<std::filesystem::path> ldif; // loaded with slapadd before start
    std::vector<std::string> config;         // further slapd.conf lines of the database
};

struct SlapdTls {
    std::filesystem::path certificate;
    std::filesystem::path key;
    std::filesystem::path caCertificate;
};

struct SlapdOptions {
    SlapdDatabase database{"dc=example,dc=com", {}, {}};
    // Databases after the first one, e.g. a second naming context or a referral target.
    std::vector<SlapdDatabase> extraDatabases;
    // The rootdn's password; a random one is generated when empty. Stored hashed only.
    std::string rootPassword;
    int sizeLimit = 0;               // entries per search; 0 keeps slapd's default
    std::vector<std::string> config; // further global slapd.conf lines (e.g. a referral)
    std::vector<std::string> schemas{"core", "cosine", "inetorgperson", "nis"};
    std::optional<SlapdTls> tls; // with it, ldaps:// listens on a second free port
    std::chrono::milliseconds startTimeout{15000};
    std::string address = "127.0.0.1"; // the loopback address listened on
    // slapd's -d level; "stats" writes a line per operation (each search with its base, scope
    // and attributes) into its log, Directory() / "slapd.log".
    std::string debugLevel = "0";
};

class SlapdServer {
  public:
    // Starts the server; throws std::runtime_error with slapd's log when it does not answer.
    explicit SlapdServer(SlapdOptions options = {});
    ~SlapdServer();
    SlapdServer(const SlapdServer&) = delete;
    SlapdServer& operator=(const SlapdServer&) = delete;

    const std::string& Uri() const { return uri_; }           // ldap://address:port
    const std::string& LdapiUri() const { return ldapiUri_; } // ldapi://%2F...
    const std::string& LdapsUri() const { return ldapsUri_; } // empty without TLS
    int Port() const { return port_; }
    const std::string& RootDn() const { return rootDn_; }
    const std::string& RootPassword() const { return options_.rootPassword; }
    const std::filesystem::path& Directory() const { return dir_; }
    // Writes the database of suffix to ldif as slapcat exports it (operational attributes
    // included), while the server runs; throws std::runtime_error when slapcat fails.
    void Export(const std::string& suffix, const std::filesystem::path& ldif) const;

    // Faults of a live server: killed (SIGKILL, waited for), started again on the same ports
    // with the same database (waits until it answers), stopped and continued (SIGSTOP,
    // SIGCONT). The destructor continues a stopped server before it stops it.
    void Kill();
    void Restart();
    void Pause();
    void Resume();

  private:
    void WriteConfig();
    void LoadFixtures();
    void Start();
    void WaitUntilAnswering();
    // Start and WaitUntilAnswering on ports found free, again on others while slapd exits at once.
    void StartOnFreePorts();
    void Stop();
    std::string Log() const;

    SlapdOptions options_;
    std::filesystem::path dir_;
    std::string uri_;
    std::string ldapiUri_;
    std::string ldapsUri_;
    std::string rootDn_;
    int port_ = 0;
    int tlsPort_ = 0;
    pid_t pid_ = -1;
};

} // namespace treescan::testing
