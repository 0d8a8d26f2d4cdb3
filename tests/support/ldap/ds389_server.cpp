/*
 * Drives scripts/ds389.sh to create, export and stop one server instance per object. The
 * constructor makes a fresh directory under /tmp; the instance lives in its child dir_, and the
 * script's logs lie beside it. The later calls find everything from dir_, and the destructor stops
 * the server before it removes the whole directory.
 */
#include "support/ldap/ds389_server.h"

#include "support/tool_run.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace treescan::testing {

namespace {

namespace fs = std::filesystem;

const fs::path kScript = fs::path(TREESCAN_SOURCE_DIR) / "scripts/ds389.sh";

int RunScript(const std::string& arguments, const fs::path& log) {
    const std::string command = kScript.string() + " " + arguments + " >" + log.string() + " 2>&1";
    // This is the raw status from std::system, not an exit code, so callers only compare it with
    // 0.
    return std::system(command.c_str());
}

} // namespace

std::optional<std::string> Ds389Server::Unavailable() {
    if (!fs::exists("/usr/sbin/dscreate") || !fs::exists("/usr/sbin/ns-slapd"))
        return "389 Directory Server is not installed (scripts/install-deps.sh installs it)";
    if (geteuid() != 0)
        return "a private 389 Directory Server is made here only as root";
    return std::nullopt;
}

Ds389Server::Ds389Server() {
    char pattern[] = "/tmp/treescan-ds389.XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        throw std::runtime_error("ds389 harness: mkdtemp failed");
    dir_ = fs::path(pattern) / "instance";
    const fs::path log = fs::path(pattern) / "start.log";
    // dscreate starts the server once while it sets it up, and on a loaded machine (tests that
    // start servers side by side) that start can miss its deadline: the creation is tried again
    // in the emptied directory.
    constexpr int kTries = 3;
    // The log lies outside dir_, so emptying dir_ between tries leaves it in place; its text is
    // read before the last try's cleanup deletes it.
    for (int attempt = 1; RunScript("start " + dir_.string(), log) != 0; ++attempt) {
        const std::string output = ReadFile(log.string());
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
        if (attempt == kTries) {
            // A constructor that throws gets no destructor call, so the temporary directory has to
            // go here.
            fs::remove_all(pattern);
            throw std::runtime_error("ds389 harness: " + output);
        }
    }
    fs::remove(log);
    uri_ = ReadFile((dir_ / "url").string());
    while (!uri_.empty() && uri_.back() == '\n')
        uri_.pop_back();
}

Ds389Server::~Ds389Server() {
    const fs::path parent = dir_.parent_path();
    RunScript("stop " + dir_.string(), parent / "stop.log");
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(parent, ignored);
}

fs::path Ds389Server::SchemaDirectory() const {
    for (const auto& entry : fs::directory_iterator(dir_ / "etc/dirsrv")) {
        if (entry.path().filename().string().starts_with("slapd-"))
            return entry.path() / "schema";
    }
    // An empty path tells the caller that no instance directory was found.
    return {};
}

void Ds389Server::ExportOffline(const fs::path& ldif) {
    const fs::path log = dir_.parent_path() / "export.log";
    if (RunScript("export " + dir_.string() + " " + ldif.string(), log) != 0)
        throw std::runtime_error("ds389 harness: export failed:\n" + ReadFile(log.string()));
}

} // namespace treescan::testing
