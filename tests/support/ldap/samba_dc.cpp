/*
 * Drives scripts/samba-dc.sh through the shell to run a domain controller for the life of one
 * object. Both constructors go through Start, which makes a scratch directory holding the server's
 * own directory and the logs. The destructor stops the server before it deletes that scratch
 * directory.
 */
#include "support/ldap/samba_dc.h"

#include "support/tool_run.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace treescan::testing {

namespace {

namespace fs = std::filesystem;

const fs::path kScript = fs::path(TREESCAN_SOURCE_DIR) / "scripts" / "samba-dc.sh";

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs the script with arguments, its output into log; true when it exits 0.
bool RunScript(const std::string& arguments, const fs::path& log) {
    // The script and log paths are quoted here, but arguments is spliced in as shell words, so
    // callers quote what needs it.
    std::string command =
        "'" + kScript.string() + "' " + arguments + " >'" + log.string() + "' 2>&1 </dev/null";
    return std::system(command.c_str()) == 0;
}

} // namespace

std::optional<std::string> SambaDc::CannotRun() {
    if (geteuid() != 0)
        return "a Samba domain controller runs only as root";
    for (const char* program : {"samba", "samba-tool", "ldbadd", "ldbsearch", "python3"})
        if (!OnPath(program))
            return std::string(program) + " is not installed (scripts/install-deps.sh)";
    return std::nullopt;
}

SambaDc::SambaDc(std::string address) : address_(std::move(address)) {
    Start("start", address_);
    passwordFile_ = dir_ / "password";
}

// A joined server shares the domain's Administrator, so it takes over the password file path of
// first.
SambaDc::SambaDc(const SambaDc& first, std::string address, const std::string& name, Role role)
    : address_(std::move(address)), passwordFile_(first.PasswordFile()) {
    Start("join", "'" + first.Directory().string() + "' " + address_ + " " + name +
                      (role == Role::kReadOnly ? " RODC" : " DC"));
}

void SambaDc::Start(const std::string& command, const std::string& arguments) {
    fs::path scratch = MakeTempDir();
    dir_ = scratch / "dc";
    fs::path log = scratch / "start.log";
    if (!RunScript(command + " '" + dir_.string() + "' " + arguments, log)) {
        // A constructor that throws gets no destructor call, so the half-started server is stopped
        // here, after its output is read.
        std::string output = ReadFile(log.string());
        RunScript("stop '" + dir_.string() + "'", scratch / "stop.log");
        throw std::runtime_error("samba-dc.sh " + command + " failed:\n" + output);
    }
}

SambaDc::~SambaDc() {
    RunScript("stop '" + dir_.string() + "'", dir_.parent_path() / "stop.log");
    std::error_code ignored;
    fs::remove_all(dir_.parent_path(), ignored);
}

} // namespace treescan::testing
