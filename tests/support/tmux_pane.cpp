/*
 * Drives tmux through its command line: each operation builds a shell command, runs it with popen
 * and returns what it prints. The panes are on a server with its own socket name, which the
 * destructor shuts down. Errors from tmux are dropped, so a failed command shows up as empty
 * output, and tests wait by polling the captured pane.
 */
#include "support/tmux_pane.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <unistd.h>

namespace treescan::testing {

namespace {

struct PipeCloser {
    // pclose also waits for the shell to end, so no zombie is left.
    void operator()(std::FILE* pipe) const { pclose(pipe); }
};

// For the shell: the text in single quotes.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        // Nothing can be escaped inside single quotes, so the quote is closed and reopened around
        // it: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

} // namespace

bool TmuxPane::Available() {
    return std::system("command -v tmux > /dev/null 2>&1") == 0;
}

TmuxPane::TmuxPane(const std::string& command)
    : socket_("treescan-test-" + std::to_string(getpid())) {
    Tmux("new-session -d -x 80 -y 25 -s run " + Quoted(command));
}

TmuxPane::~TmuxPane() {
    Tmux("kill-server");
}

std::string TmuxPane::Tmux(const std::string& arguments) {
    std::string command = "tmux -L " + socket_ + " " + arguments + " 2>/dev/null";
    std::unique_ptr<std::FILE, PipeCloser> pipe(popen(command.c_str(), "r"));
    std::string output;
    if (!pipe)
        return output;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0)
        output.append(chunk, got);
    return output;
}

void TmuxPane::Keys(const std::string& keys) {
    // keys is not quoted, so the shell splits "abc Enter" into two arguments.
    Tmux("send-keys -t run " + keys);
}

std::string TmuxPane::Shown() {
    return Tmux("capture-pane -p -t run");
}

bool TmuxPane::WaitUntil(const std::function<bool(const std::string& shown)>& check) {
    // 400 pauses of 50 ms add up to 20 s.
    for (int tries = 0; tries < 400; ++tries) {
        if (check(Shown()))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool TmuxPane::WaitFor(const std::string& text) {
    return WaitUntil(
        [&text](const std::string& shown) { return shown.find(text) != std::string::npos; });
}

std::string TmuxPane::Format(const std::string& format) {
    // Without quotes the shell would take a leading # as a comment.
    std::string value = Tmux("display-message -p -t run " + Quoted(format));
    if (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

} // namespace treescan::testing
