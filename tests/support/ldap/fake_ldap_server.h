// A small LDAP server for tests that need a server slapd cannot play: one that stalls in the
// middle of a message, drips its answers a byte at a time, sends garbage, ignores the size
// limit, repeats its paging cookie, lists a child several times or one outside the base, refers
// to itself, or hands out values in ranges. It serves a base entry with a few children (and a root
// DSE and a subschema entry, so that a source opens on it), listens on 127.0.0.1 on a free port or
// on a unix socket in a temporary directory, and records the bind requests and StartTLS requests it
// sees and the TLS hellos it was sent. Messages are read and written with liblber. One thread
// serves all connections; the destructor stops it and joins it. Every loop of its own is bounded.
#pragma once

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace treescan::testing {

enum class FakeMode {
    kNormal,
    kStall,             // the first search answer stops halfway; the connection stays open
    kDrip,              // every answer a byte at a time, dripDelay between the bytes
    kGarbage,           // every search is answered with bytes that are not LDAP
    kEndlessPage,       // a one-level search gets entries without end, whatever its size limit
    kSameCookie,        // every page of a one-level search carries the same paging cookie
    kDuplicateChildren, // a one-level search lists every child four times
    kOutsideBase,       // a one-level search also lists an entry outside its base
    kReferenceToItself, // every search also returns a continuation reference to its own base
    kHugeEntry,         // a one-level search gets one child of 80 MiB
    // Each child holds the five values of member in ranges of two, as Active Directory hands
    // out an attribute of more values than its MaxValRange: "member;range=0-1" in a listing,
    // the rest asked for by a read of the child ("member;range=2-*" gives "member;range=2-3").
    kRangedValues,
};

struct FakeOptions {
    FakeMode mode = FakeMode::kNormal;
    bool unixSocket = false; // ldapi:// in a temporary directory instead of ldap://127.0.0.1
    std::string address = "127.0.0.1"; // the loopback address listened on over TCP
    std::string base = "dc=fake";
    std::vector<std::string> children = {"ou=a", "ou=b"}; // RDNs right under base
    std::chrono::milliseconds dripDelay{0};
};

// A bind request as the server received it.
struct SeenBind {
    std::string dn;
    std::string mechanism; // "simple" or the SASL mechanism
    bool password = false; // a simple bind with a non-empty password
};

class FakeLdapServer {
  public:
    explicit FakeLdapServer(FakeOptions options = {});
    ~FakeLdapServer();
    FakeLdapServer(const FakeLdapServer&) = delete;
    FakeLdapServer& operator=(const FakeLdapServer&) = delete;

    const std::string& Uri() const { return uri_; } // ldap://address:port or ldapi://%2F...

    std::vector<SeenBind> Binds() const;
    int Connections() const;      // connections accepted
    int TlsHellos() const;        // connections that began with a TLS handshake (then closed)
    int StartTlsRequests() const; // StartTLS requests (refused: the server speaks no TLS)

  private:
    struct Connection;
    void Run();
    void Serve(Connection& connection);
    void Handle(Connection& connection, const std::string& message);
    void AnswerSearch(Connection& connection, int msgid, const std::string& base, int scope,
                      const std::vector<std::string>& attributes);
    void StreamEntries(Connection& connection, int msgid, const std::string& base);
    void Send(Connection& connection, const std::string& bytes);
    bool WaitWritable(int fd);
    bool Stopping(std::chrono::milliseconds wait);

    FakeOptions options_;
    std::filesystem::path dir_; // the unix socket's directory, when there is one
    std::string uri_;
    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    mutable std::mutex mutex_;
    std::vector<SeenBind> binds_;
    int connections_ = 0;
    int tlsHellos_ = 0;
    int startTls_ = 0;
    std::thread thread_;
};

} // namespace treescan::testing
