/*
 * Runs a slapd process for a test, from generated configuration to teardown. The constructor
 * writes slapd.conf, loads the fixtures offline with slapadd, then starts the server and polls it
 * until it answers. That order matters, since slapadd needs the configuration and the database
 * directories, and the server must find the data in place. The fault methods and the teardown
 * share pid_, which is positive only while there is a child that has not been reaped.
 */
#include "support/ldap/slapd_server.h"

#include <ldap.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace treescan::testing {

namespace {

namespace fs = std::filesystem;

// Absolute paths, because posix_spawn does not search PATH.
constexpr const char* kSlapd = "/usr/sbin/slapd";
constexpr const char* kSlapadd = "/usr/sbin/slapadd";
constexpr const char* kSlapcat = "/usr/sbin/slapcat";
constexpr const char* kSlappasswd = "/usr/sbin/slappasswd";
constexpr const char* kSchemaDir = "/etc/ldap/schema";
constexpr const char* kModuleDir = "/usr/lib/ldap";
// How long slapd may take to end after SIGTERM before Stop sends SIGKILL.
constexpr auto kStopTimeout = std::chrono::seconds(10);
constexpr auto kPollInterval = std::chrono::milliseconds(50);

// A port on host (a loopback address) that nobody listens on just now.
int FreePort(const std::string& host) {
    // Binding with sin_port left at 0 makes the kernel pick a port, which getsockname then reads
    // back. The socket is closed before the return, so the port is only likely to be free still;
    // StartOnFreePorts copes with losing it.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("slapd harness: socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    socklen_t length = sizeof address;
    int port = -1;
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) == 1 &&
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    if (port <= 0)
        throw std::runtime_error("slapd harness: no free port");
    return port;
}

// Returns 24 hex digits of 4 bits each, 96 random bits in all, with no character that needs
// quoting in a file or URI.
std::string RandomPassword() {
    std::random_device random;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string password;
    for (int i = 0; i < 24; ++i)
        password += "0123456789abcdef"[digit(random)];
    return password;
}

// Encodes a socket path for the host part of an ldapi URI, where a plain slash would end the host:
// "/tmp/x" becomes "%2Ftmp%2Fx". The loop variable is unsigned so that bytes above 127 index kHex
// correctly and are valid arguments to isalnum.
std::string PercentEncoded(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return encoded;
}

// A file that cannot be opened gives an empty string, so error messages can be built from a log
// that may not exist yet.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts argv[0] with standard output and error appended to output.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    // File actions run in the order they were added, so this must follow the opening of standard
    // output; before it, standard error would go to the parent's output.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> argv;
    // The pointers borrow from args, which outlives the posix_spawn call.
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns the error number rather than setting errno.
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("slapd harness: cannot start " + args[0]);
    return pid;
}

// Returns the exit code, or -1 when a signal ended the program, so callers need only compare with
// 0. A wait interrupted by a signal is repeated.
int RunAndWait(const std::vector<std::string>& args, const fs::path& output) {
    pid_t pid = Spawn(args, output);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The {SSHA} hash of password, by slappasswd reading it from a private file so that it never
// shows on a command line.
std::string HashedPassword(const fs::path& dir, const std::string& password) {
    fs::path plain = dir / "rootpw";
    fs::path hashed = dir / "rootpw.hash";
    {
        // Mode 0600 applies from creation. No newline is written, because slappasswd -T hashes the
        // whole content of the file and a newline would become part of the password.
        int fd = open(plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 ||
            write(fd, password.data(), password.size()) != static_cast<ssize_t>(password.size())) {
            if (fd >= 0)
                close(fd);
            throw std::runtime_error("slapd harness: cannot write the password file");
        }
        close(fd);
    }
    int rc = RunAndWait({kSlappasswd, "-h", "{SSHA}", "-T", plain.string()}, hashed);
    // The plain text is removed before the result is checked, so a failing slappasswd does not
    // leave it behind.
    fs::remove(plain);
    std::string hash = ReadFile(hashed);
    fs::remove(hashed);
    // The hash goes into a single rootpw line, so the line end that slappasswd prints is cut off.
    while (!hash.empty() && (hash.back() == '\n' || hash.back() == '\r'))
        hash.pop_back();
    // Spawn sends standard error to the same file, so on failure hash holds the program's message.
    if (rc != 0 || !hash.starts_with("{SSHA}"))
        throw std::runtime_error("slapd harness: slappasswd failed: " + hash);
    return hash;
}

// Probes the server with an anonymous base search of the root DSE that asks for no attributes.
// ldap_initialize does not connect yet; the search does, with one second as its limit. A refused
// connection, a timeout or an LDAP error all count as no answer.
bool Answers(const std::string& uri) {
    LDAP* ld = nullptr;
    if (ldap_initialize(&ld, uri.c_str()) != LDAP_SUCCESS)
        return false;
    int version = LDAP_VERSION3;
    ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
    timeval timeout{1, 0};
    ldap_set_option(ld, LDAP_OPT_NETWORK_TIMEOUT, &timeout);
    LDAPMessage* result = nullptr;
    char attrNone[] = LDAP_NO_ATTRS;
    char* attrs[] = {attrNone, nullptr};
    int rc = ldap_search_ext_s(ld, "", LDAP_SCOPE_BASE, "(objectClass=*)", attrs, 0, nullptr,
                               nullptr, &timeout, 0, &result);
    ldap_msgfree(result);
    ldap_unbind_ext_s(ld, nullptr, nullptr);
    return rc == LDAP_SUCCESS;
}

} // namespace

SlapdServer::SlapdServer(SlapdOptions options) : options_(std::move(options)) {
    // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards. It
    // creates the directory with access for the owner only.
    std::string pattern = (fs::temp_directory_path() / "treescan-slapd-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("slapd harness: cannot create a temporary directory");
    dir_ = pattern;
    try {
        // The generated password is kept in options_, where RootPassword finds it.
        if (options_.rootPassword.empty())
            options_.rootPassword = RandomPassword();
        // Must match the rootdn line that WriteConfig writes for the first database.
        rootDn_ = "cn=admin," + options_.database.suffix;
        ldapiUri_ = "ldapi://" + PercentEncoded((dir_ / "ldapi").string());
        WriteConfig();
        LoadFixtures();
        StartOnFreePorts();
    } catch (...) {
        // The destructor does not run when a constructor throws, so the process and the directory
        // are cleaned up here. Stop does nothing if slapd was not started.
        Stop();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
        throw;
    }
}

SlapdServer::~SlapdServer() {
    Stop();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

// Builds slapd.conf in the order slapd reads it: global lines first, then one section per
// database. Lines after a "database" line belong to that database, so options_.config must be
// written before the loop.
void SlapdServer::WriteConfig() {
    std::ofstream conf(dir_ / "slapd.conf");
    for (const std::string& schema : options_.schemas)
        conf << "include " << kSchemaDir << "/" << schema << ".schema\n";
    conf << "pidfile " << (dir_ / "slapd.pid").string() << "\n"
         << "argsfile " << (dir_ / "slapd.args").string() << "\n"
         << "modulepath " << kModuleDir << "\n"
         << "moduleload back_mdb\n";
    if (options_.sizeLimit > 0)
        conf << "sizelimit " << options_.sizeLimit << "\n";
    if (options_.tls) {
        conf << "TLSCertificateFile " << options_.tls->certificate.string() << "\n"
             << "TLSCertificateKeyFile " << options_.tls->key.string() << "\n";
        if (!options_.tls->caCertificate.empty())
            conf << "TLSCACertificateFile " << options_.tls->caCertificate.string() << "\n";
    }
    for (const std::string& line : options_.config)
        conf << line << "\n";
    // One hash serves every database, so the same password works for the cn=admin entry of each
    // suffix.
    std::string hash = HashedPassword(dir_, options_.rootPassword);
    std::vector<const SlapdDatabase*> databases{&options_.database};
    for (const SlapdDatabase& extra : options_.extraDatabases)
        databases.push_back(&extra);
    for (size_t i = 0; i < databases.size(); ++i) {
        fs::path dbDir = dir_ / ("db" + std::to_string(i));
        // back-mdb does not create its directory, so db0, db1 and so on must exist before slapadd
        // runs.
        fs::create_directory(dbDir);
        conf << "\ndatabase mdb\n"
             << "maxsize 67108864\n"
             << "suffix \"" << databases[i]->suffix << "\"\n"
             << "rootdn \"cn=admin," << databases[i]->suffix << "\"\n"
             << "rootpw " << hash << "\n"
             << "directory " << dbDir.string() << "\n";
        for (const std::string& line : databases[i]->config)
            conf << line << "\n";
    }
    // Closing flushes the buffer, so the check that follows also catches a write that failed late.
    conf.close();
    if (!conf)
        throw std::runtime_error("slapd harness: cannot write slapd.conf");
    fs::permissions(dir_ / "slapd.conf", fs::perms::owner_read | fs::perms::owner_write);
}

// Loads each file into the database chosen by its suffix, in the listed order, so a file with
// parent entries must come before one with their children. The first failure ends the loading.
// slapadd.log is appended to, so the message also carries the output of earlier loads.
void SlapdServer::LoadFixtures() {
    std::vector<const SlapdDatabase*> databases{&options_.database};
    for (const SlapdDatabase& extra : options_.extraDatabases)
        databases.push_back(&extra);
    for (const SlapdDatabase* database : databases) {
        for (const fs::path& ldif : database->ldif) {
            int rc = RunAndWait({kSlapadd, "-q", "-f", (dir_ / "slapd.conf").string(), "-b",
                                 database->suffix, "-l", ldif.string()},
                                dir_ / "slapadd.log");
            if (rc != 0)
                throw std::runtime_error("slapd harness: slapadd of " + ldif.string() +
                                         " failed:\n" + ReadFile(dir_ / "slapadd.log"));
        }
    }
}

// slapcat opens the database files itself, using the server's own slapd.conf; mdb allows such a
// reader beside a running slapd.
void SlapdServer::Export(const std::string& suffix, const fs::path& ldif) const {
    int rc = RunAndWait(
        {kSlapcat, "-f", (dir_ / "slapd.conf").string(), "-b", suffix, "-l", ldif.string()},
        dir_ / "slapcat.log");
    if (rc != 0)
        throw std::runtime_error("slapd harness: slapcat of " + suffix + " failed:\n" +
                                 ReadFile(dir_ / "slapcat.log"));
}

// Returns as soon as the process is spawned, so WaitUntilAnswering must follow. It takes the URIs
// as they stand, which is how Restart keeps the same ports. slapd.log is appended to and so spans
// restarts.
void SlapdServer::Start() {
    std::string urls = uri_ + "/ " + ldapiUri_ + "/";
    if (!ldapsUri_.empty())
        urls += " " + ldapsUri_ + "/";
    // With a debug level slapd stays in the foreground, so pid_ is the server itself.
    pid_ =
        Spawn({kSlapd, "-d", options_.debugLevel, "-f", (dir_ / "slapd.conf").string(), "-h", urls},
              dir_ / "slapd.log");
}

void SlapdServer::StartOnFreePorts() {
    // A port found free may be taken by another test's server before slapd binds it; slapd then
    // exits at once, and a start on other ports goes on.
    constexpr int kTries = 5;
    // Each round picks new TCP ports and rewrites their URIs, while the ldapi URI stays the same.
    for (int attempt = 1;; ++attempt) {
        port_ = FreePort(options_.address);
        uri_ = "ldap://" + options_.address + ":" + std::to_string(port_);
        if (options_.tls) {
            tlsPort_ = FreePort(options_.address);
            ldapsUri_ = "ldaps://" + options_.address + ":" + std::to_string(tlsPort_);
        }
        Start();
        try {
            WaitUntilAnswering();
            return;
        } catch (const std::runtime_error&) {
            // A positive pid_ means slapd runs but did not answer in time, which other ports would
            // not cure. When it has exited, pid_ is -1 and another round follows, up to five
            // starts; a bad configuration therefore also fails only after the fifth.
            if (pid_ > 0 || attempt == kTries)
                throw;
        }
    }
}

void SlapdServer::WaitUntilAnswering() {
    auto deadline = std::chrono::steady_clock::now() + options_.startTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // WNOHANG makes this a poll: it returns pid_ only once the child has ended, and reaps it
        // then.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // Tells StartOnFreePorts that the process is gone, and keeps Stop from signalling a
            // pid that may be reused.
            pid_ = -1;
            throw std::runtime_error("slapd harness: slapd exited at start:\n" + Log());
        }
        // Another server may hold the TCP port, but the ldapi socket lies in this object's own
        // directory, so both must answer.
        if (Answers(uri_) && Answers(ldapiUri_))
            return;
        std::this_thread::sleep_for(kPollInterval);
    }
    throw std::runtime_error("slapd harness: slapd does not answer:\n" + Log());
}

// SIGKILL also ends a paused server. Resetting pid_ after the wait makes a later Stop a no-op, so
// Restart works after Kill.
void SlapdServer::Kill() {
    if (pid_ <= 0)
        return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

// Throws if slapd does not come back on its old ports; unlike the constructor, it tries no others.
void SlapdServer::Restart() {
    Stop();
    Start();
    WaitUntilAnswering();
}

// The process keeps its sockets while stopped, so the kernel can still complete TCP connections,
// but requests get no answer until Resume.
void SlapdServer::Pause() {
    if (pid_ > 0)
        kill(pid_, SIGSTOP);
}

void SlapdServer::Resume() {
    if (pid_ > 0)
        kill(pid_, SIGCONT);
}

void SlapdServer::Stop() {
    if (pid_ <= 0)
        return;
    kill(pid_, SIGCONT); // a stopped server cannot act on SIGTERM
    kill(pid_, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
    int status = 0;
    // waitpid gives 0 while the child still runs; any other result ends the loop. Past the
    // deadline the child is killed and waited for without a limit.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    pid_ = -1;
}

std::string SlapdServer::Log() const {
    return ReadFile(dir_ / "slapd.log");
}

} // namespace treescan::testing
