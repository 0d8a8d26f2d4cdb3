/*
 * Reads one line from the controlling terminal with echo off and hands it back as a Secret.
 * AskPasswordOnTerminal opens /dev/tty and then stacks two guards in an inner block, first the one
 * that holds the key signals, then the one that changes the terminal settings. They are undone in
 * reverse, so the settings are back before a held Ctrl-C is delivered. The length is judged only
 * after both guards are gone.
 */
#include "client/ldap/terminal_password.h"

#include "client/core/unique_fd.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace treescan::client::ldap_server {

namespace {

// The longest password read; a longer line is refused rather than cut.
constexpr size_t kMostPasswordBytes = 1024;

// Repeats write until the whole text is out, since one call may take only part of it. An error
// ends the writing silently; the caller is not told.
void WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t wrote = write(fd, text.data(), text.size());
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return;
        text.remove_prefix(static_cast<size_t>(wrote));
    }
}

// Blocks the signals of the terminal's keys while echo is off, so that a Ctrl-C or Ctrl-Z is
// taken only once the terminal is put back.
class TerminalKeysHeld {
  public:
    TerminalKeysHeld() {
        sigset_t keys;
        sigemptyset(&keys);
        for (int signal : {SIGINT, SIGQUIT, SIGTSTP})
            sigaddset(&keys, signal);
        sigprocmask(SIG_BLOCK, &keys, &before_);
    }
    ~TerminalKeysHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    TerminalKeysHeld(const TerminalKeysHeld&) = delete;
    TerminalKeysHeld& operator=(const TerminalKeysHeld&) = delete;

  private:
    sigset_t before_;
};

// Echo off on the terminal while it lives, then the settings it found.
class EchoOff {
  public:
    // ok_ also tells the destructor whether there is anything to restore: it is false when the
    // settings could not be read or changed.
    explicit EchoOff(int fd) : fd_(fd), ok_(tcgetattr(fd, &before_) == 0) {
        if (!ok_)
            return;
        termios quiet = before_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // ICANON makes the terminal deliver whole lines with its own erase editing, even if it was
        // in raw mode before. ECHONL still shows the final newline, so later output starts on a
        // fresh line.
        quiet.c_lflag |= ECHONL | ICANON;
        // TCSAFLUSH drops input not yet read, so keys pressed before the prompt do not become part
        // of the password.
        ok_ = tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff() {
        if (ok_)
            tcsetattr(fd_, TCSAFLUSH, &before_);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;
    bool Ok() const { return ok_; }

  private:
    int fd_;
    termios before_{};
    bool ok_;
};

} // namespace

std::optional<Secret> AskPasswordOnTerminal(std::string_view prompt, std::string& error) {
    UniqueFd tty(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (tty.get() < 0) {
        error = "no terminal to ask for the password on";
        return std::nullopt;
    }
    Secret line(kMostPasswordBytes + 1);
    size_t length = 0;
    {
        // Must be declared before quiet: destructors run in reverse order, and the signals may be
        // let through only after echo is restored.
        TerminalKeysHeld held;
        EchoOff quiet(tty.get());
        if (!quiet.Ok()) {
            error = std::string("the terminal cannot turn echo off: ") + std::strerror(errno);
            return std::nullopt;
        }
        WriteAll(tty.get(), prompt);
        char c = 0;
        while (true) {
            const ssize_t got = read(tty.get(), &c, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0 || c == '\n' || c == '\r')
                break;
            if (length < line.Bytes().size())
                line.Bytes()[length] = c;
            // Counts bytes that no longer fit as well, so an overlong line is read to its end and
            // then refused: 1024 bytes pass, 1025 do not.
            ++length;
        }
        c = 0;
    }
    if (length > kMostPasswordBytes) {
        error =
            "the password typed is longer than " + std::to_string(kMostPasswordBytes) + " bytes";
        return std::nullopt;
    }
    if (length == 0) {
        error = "no password typed";
        return std::nullopt;
    }
    line.Truncate(length);
    return line;
}

} // namespace treescan::client::ldap_server
