/*
 * Runs the treescan program as a child process over three pipes, and reads, trims and compares the
 * reports it writes. RunTreescan feeds the keys and collects both outputs in one poll loop;
 * RunWithReportFile builds on it, adding the keys that choose a report file and reading that file
 * back. The remaining helpers work on strings and files, with fixture names resolved under the
 * source directory.
 */
#include "support/tool_run.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace treescan::testing {

namespace {

void SetNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

} // namespace

// The typed empty vector selects the overload below, which does the work.
ToolResult RunTreescan(const std::string& keys, const std::map<std::string, std::string>& env) {
    return RunTreescan(std::vector<std::string>{}, keys, env);
}

ToolResult RunTreescan(const std::vector<std::string>& arguments, const std::string& keys,
                       const std::map<std::string, std::string>& env, size_t addressSpaceLimit) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0)
        return {};
    // A map, so that a later assignment replaces a variable instead of adding it twice. The order
    // decides who wins: the test's own environment, then the defaults, then env.
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        size_t eq = entry.find('=');
        if (eq != std::string::npos)
            merged[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    merged.erase("DS_DIRECTORY");
    merged["TZ"] = "EST5EDT";
    for (const auto& [k, v] : env) {
        if (v == kUnsetVariable)
            merged.erase(k);
        else
            merged[k] = v;
    }
    std::vector<std::string> entries;
    for (const auto& [k, v] : merged)
        entries.push_back(k + "=" + v);
    // These pointers lead into the strings of entries, which must neither change nor go away
    // before execve.
    std::vector<char*> envp;
    for (auto& e : entries)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        // A session of its own: no controlling terminal, so that the program never asks the
        // test's terminal for anything (an LDAP password), as it would for a user.
        setsid();
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The copies at 0, 1 and 2 stay open. If the child kept in[1], it would hold its own input
        // open and never see its end.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            close(fd);
        // Set in the child, so the limit does not bind the test process. Exit code 126 means the
        // limit could not be set, 127 that the program could not be started.
        if (addressSpaceLimit != 0) {
            const rlimit limit{addressSpaceLimit, addressSpaceLimit};
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(126);
        }
        std::vector<char*> argv{const_cast<char*>(TREESCAN_BINARY)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execve(TREESCAN_BINARY, argv.data(), envp.data());
        _exit(127);
    }
    // The parent gives up the child's ends: while it held out[1] or err[1] itself, the reads below
    // would never report the end of the output.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // A write to a program that has already ended then fails with an error instead of killing the
    // test.
    signal(SIGPIPE, SIG_IGN);
    // With blocking ends, a long write of keys could wait on the program while the program waits
    // for its output to be read.
    SetNonBlocking(in[1]);
    SetNonBlocking(out[0]);
    SetNonBlocking(err[0]);

    ToolResult result;
    size_t written = 0;
    bool inOpen = true, outOpen = true, errOpen = true;
    // Without keys the program meets the end of its input at once.
    if (keys.empty()) {
        close(in[1]);
        inOpen = false;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    char chunk[65536];
    // Ends when both outputs have closed, or at the deadline; input still unwritten does not
    // prolong it.
    while (outOpen || errOpen) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            break;
        }
        std::vector<pollfd> fds;
        if (inOpen)
            fds.push_back({in[1], POLLOUT, 0});
        if (outOpen)
            fds.push_back({out[0], POLLIN, 0});
        if (errOpen)
            fds.push_back({err[0], POLLIN, 0});
        // The 100 ms limit brings the loop back to the deadline check even when the program is
        // silent.
        poll(fds.data(), fds.size(), 100);
        for (const pollfd& p : fds) {
            if (p.fd == in[1] && (p.revents & (POLLOUT | POLLERR | POLLHUP))) {
                ssize_t n = write(in[1], keys.data() + written, keys.size() - written);
                if (n > 0)
                    written += static_cast<size_t>(n);
                // The program no longer reads: the remaining keys count as written, so that the
                // pipe is closed just below.
                if (n < 0 && errno != EAGAIN)
                    written = keys.size();
                if (written == keys.size()) {
                    close(in[1]);
                    inOpen = false;
                }
            } else if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
                ssize_t n = read(p.fd, chunk, sizeof chunk);
                if (n > 0) {
                    (p.fd == out[0] ? result.screen : result.errors).append(chunk, n);
                } else if (n == 0 || errno != EAGAIN) {
                    close(p.fd);
                    (p.fd == out[0] ? outOpen : errOpen) = false;
                }
            }
        }
    }
    if (inOpen)
        close(in[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal is told apart as in a shell: SIGKILL (9) gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string KeysForReportFile(const std::string& reportPath) {
    return "5" + reportPath + "\nC";
}

ReportRun RunWithReportFile(const std::string& snapshot, const std::string& keys) {
    const std::string directory = MakeTempDir();
    const std::string reportPath = directory + "/report.txt";
    ReportRun result;
    result.run = RunTreescan(keys + KeysForReportFile(reportPath),
                             {{"DS_DIRECTORY", FixturePath(snapshot)}});
    result.report = ReadFile(reportPath);
    // The file goes first, since rmdir removes only an empty directory.
    std::remove(reportPath.c_str());
    rmdir(directory.c_str());
    return result;
}

std::string FixturePath(const std::string& name) {
    return std::string(TREESCAN_SOURCE_DIR) + "/tests/fixtures/" + name;
}

// mkdtemp replaces the X's in pattern itself. If it fails, the shared /tmp is returned, which is
// neither fresh nor empty.
std::string MakeTempDir() {
    std::string pattern = "/tmp/treescan-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return "/tmp";
    return pattern;
}

// A file that cannot be opened reads as "", the same as an empty one.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> OmissionLines(const std::string& report) {
    std::vector<std::string> omissions;
    const size_t block = report.find("Incomplete report: ");
    if (block == std::string::npos)
        return omissions;
    std::istringstream lines(report.substr(block));
    std::string line;
    // Drops the heading's own line. In a report with CR LF ends, each line returned keeps its
    // "\r".
    std::getline(lines, line);
    while (std::getline(lines, line))
        omissions.push_back(line);
    return omissions;
}

// The search resumes one byte after each hit, so "aa" occurs twice in "aaa".
size_t Occurrences(std::string_view text, std::string_view part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::string CompareWithExpected(const std::string& actual, const std::string& name) {
    std::string path = FixturePath(name);
    const char* update = std::getenv("TREESCAN_UPDATE_EXPECTED");
    if (update != nullptr && std::strcmp(update, "1") == 0) {
        std::ofstream(path, std::ios::binary) << actual;
        return "";
    }
    std::ifstream probe(path, std::ios::binary);
    if (!probe)
        return "expected file " + path + " is missing";
    std::string expected = ReadFile(path);
    if (expected == actual)
        return "";
    // Where one text is the beginning of the other, at stops at the shorter one's length, so the
    // substr in around stays within both.
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    size_t line =
        1 + static_cast<size_t>(std::count(expected.begin(), expected.begin() + at, '\n'));
    auto around = [&](const std::string& s) {
        size_t from = at < 40 ? 0 : at - 40;
        return s.substr(from, 80);
    };
    std::ostringstream message;
    message << name << ": first difference at byte " << at << " (line " << line << ")\n"
            << "expected: [" << around(expected) << "]\n"
            << "actual:   [" << around(actual) << "]";
    return message.str();
}

std::string WithoutServerLines(std::string report) {
    for (std::string_view line : {"\n  partition info:", "\n         audited:"}) {
        for (size_t at; (at = report.find(line)) != std::string::npos;) {
            const size_t end = report.find('\n', at + 1);
            // Erases from after the leading line break through the line's own, so the kept break
            // lets a following line match too.
            report.erase(at + 1, end == std::string::npos ? end : end - at);
        }
    }
    // The omission's line: "\r\n  place: audit status not read: why; N left out".
    unsigned long removed = 0;
    for (size_t at; (at = report.find(": audit status not read: ")) != std::string::npos;) {
        const size_t start = report.rfind("\r\n", at);
        // The line goes with the break before it; as the last line it goes up to the end of the
        // report.
        report.erase(start, report.find("\r\n", at) - start);
        ++removed;
    }
    constexpr std::string_view kBlock = "\r\n\r\nIncomplete report: ";
    const size_t block = report.find(kBlock);
    if (removed == 0 || block == std::string::npos)
        return report;
    const size_t count = block + kBlock.size();
    const size_t end = report.find("\r\n", count);
    // stoul stops at the blank after the number. With "3 omissions" and 2 lines removed, 1 is left
    // and the heading ends in "1 omission".
    const unsigned long left = std::stoul(report.substr(count)) - removed;
    if (left == 0)
        report.erase(block, end - block);
    else
        report.replace(count, end - count,
                       std::to_string(left) + (left == 1 ? " omission" : " omissions"));
    return report;
}

// The exit status is not looked at: a command that fails still returns what it wrote.
std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[65536];
        for (size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
            out.append(chunk, got);
        pclose(pipe);
    }
    return out;
}

} // namespace treescan::testing
