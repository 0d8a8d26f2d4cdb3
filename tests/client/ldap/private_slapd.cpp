/*
 * Runs a private slapd process for tests. The constructor builds everything the server needs in a
 * temporary directory, loads the data offline, then spawns the server on two loopback ports and a
 * Unix socket and waits for the ports. Shared() holds the one instance, built on first use and
 * destroyed at exit, when the process is stopped before its directory is deleted. A command that
 * fails, or a spawn that does, throws std::runtime_error.
 */
#include "client/ldap/private_slapd.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace treescan::testing {

// The port is left at zero in bind, so the kernel picks an unused one, and getsockname reads back
// which. It comes in network byte order, hence ntohs.
int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

namespace {

// A completed connect shows that the listener is up; the connection is closed at once without any
// LDAP traffic.
bool Accepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

} // namespace

// A function-local static is built by the first caller, and if the constructor throws, the next
// call tries again.
PrivateSlapd& PrivateSlapd::Shared() {
    static PrivateSlapd server;
    return server;
}

std::string PrivateSlapd::LdapiUrl() const {
    std::string url = "ldapi://";
    for (char c : dir_ + "/ldapi")
        url += c == '/' ? std::string("%2F") : std::string(1, c);
    return url;
}

PrivateSlapd::PrivateSlapd() {
    // mkdtemp writes the final name over the X's, so the pattern has to be a writable array.
    char pattern[] = "/tmp/treescan-session-XXXXXX";
    dir_ = mkdtemp(pattern);
    std::mt19937_64 random{std::random_device{}()};
    password_ = "pw-" + std::to_string(random());
    Run("openssl req -x509 -newkey rsa:2048 -nodes -keyout " + dir_ + "/server.key -out " + dir_ +
        "/server.crt -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -days 1 2>/dev/null");
    mkdir((dir_ + "/db").c_str(), 0700);
    // slapd applies the first access rule that matches an entry, so the subtree and userPassword
    // rules must stay above the general one. The four backslashes reach the file as two, and
    // slapd's own unquoting leaves one, which makes the plus sign literal in the regex. The
    // temporary stream closes at the end of the statement, so the file is complete before slapadd
    // reads it.
    std::ofstream(dir_ + "/slapd.conf")
        << "include /etc/ldap/schema/core.schema\n"
           "include /etc/ldap/schema/cosine.schema\n"
           "include /etc/ldap/schema/inetorgperson.schema\n"
           "modulepath /usr/lib/ldap\nmoduleload back_mdb\n"
        << "pidfile " << dir_ << "/slapd.pid\n"
        << "TLSCertificateFile " << dir_ << "/server.crt\n"
        << "TLSCertificateKeyFile " << dir_ << "/server.key\n"
        << "sizelimit unlimited\n"
           "database mdb\n"
        << "directory " << dir_ << "/db\n"
        << "suffix dc=example,dc=test\n"
           "limits anonymous size=10\n"
           "access to dn.subtree=\"ou=sealed,dc=example,dc=test\" by tls_ssf=64 read by * none\n"
           "access to dn.subtree=\"ou=local,dc=example,dc=test\" by "
           "dn.regex=\"^gidNumber=[0-9]+\\\\+uidNumber=[0-9]+,cn=peercred,cn=external,cn=auth$\" "
           "read by * none\n"
           "access to dn.subtree=\"ou=members,dc=example,dc=test\" by users read by * none\n"
           "access to attrs=userPassword by anonymous auth by * none\n"
           "access to * by * read\n";
    {
        // The block closes data.ldif, and so flushes it, before slapadd runs. Each record starts
        // with a blank line, which separates it from the one before.
        std::ifstream fixture(TREESCAN_SOURCE_DIR "/tests/fixtures/ldap/session.ldif");
        std::ofstream ldif(dir_ + "/data.ldif");
        ldif << fixture.rdbuf();
        ldif << "\ndn: ou=many,dc=example,dc=test\nobjectClass: organizationalUnit\nou: many\n";
        for (int i = 0; i < 1100; ++i)
            ldif << "\ndn: cn=p" << i << ",ou=many,dc=example,dc=test\nobjectClass: person\ncn: p"
                 << i << "\nsn: x\n";
        ldif << "\ndn: cn=reader,dc=example,dc=test\nobjectClass: person\ncn: reader\nsn: r\n"
                "userPassword: "
             << password_ << "\n";
    }
    // slapadd writes the database files directly, so it has to finish before the server opens
    // them.
    Run("slapadd -q -f " + dir_ + "/slapd.conf -l " + dir_ + "/data.ldif");
    ldapPort_ = FreePort();
    ldapsPort_ = FreePort();
    // slapd takes all its listeners as one space-separated argument after -h.
    std::string listeners = LdapUrl() + "/ " + LdapsUrl() + "/ " + LdapiUrl();
    std::string conf = dir_ + "/slapd.conf";
    // The pointers refer to conf and listeners, which must stay alive and unchanged until
    // posix_spawn returns. With -d slapd stays in the foreground, so pid_ is the server itself and
    // not a parent that exits.
    std::vector<char*> argv = {const_cast<char*>("/usr/sbin/slapd"),
                               const_cast<char*>("-d"),
                               const_cast<char*>("0"),
                               const_cast<char*>("-f"),
                               conf.data(),
                               const_cast<char*>("-h"),
                               listeners.data(),
                               nullptr};
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start slapd");
    // Polls every 50 ms, at most 200 times or about ten seconds, until both TCP ports accept.
    for (int i = 0; i < 200 && !(Accepts(ldapPort_) && Accepts(ldapsPort_)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

PrivateSlapd::~PrivateSlapd() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Waiting reaps the child and makes sure it no longer uses the directory removed next.
        waitpid(pid_, nullptr, 0);
    }
    Run("rm -rf " + dir_);
}

} // namespace treescan::testing
