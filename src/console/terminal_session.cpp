#include "console/terminal_session.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <termios.h>
#include <unistd.h>

namespace treescan::console::terminal_session {

namespace {

// Plain state: the signal handlers read it.
volatile std::sig_atomic_t outputGuarded = 0;
volatile std::sig_atomic_t keyModeSet = 0;
volatile std::sig_atomic_t resized = 0;
int keyFd = -1;
struct termios savedModes;
bool handlersInstalled = false;

void WriteOut(const char* text, size_t length) {
    ssize_t ignored = write(STDOUT_FILENO, text, length);
    (void)ignored;
}

// Only async-signal-safe calls: it also runs inside signal handlers.
void PutBack() {
    static constexpr char kDefaultColours[] = "\x1b[0m";
    if (outputGuarded)
        WriteOut(kDefaultColours, sizeof kDefaultColours - 1);
    if (keyModeSet) {
        tcsetattr(keyFd, TCSANOW, &savedModes);
        keyModeSet = 0;
    }
}

void PutBackAtExit() {
    PutBack();
}

void OnEndingSignal(int signal) {
    // The prompt of whoever takes over starts on a line of its own.
    if (outputGuarded)
        WriteOut("\r\n", 2);
    PutBack();
    // SA_RESETHAND has brought back the default action; SA_NODEFER lets it act at once.
    raise(signal);
}

void OnResize(int) {
    resized = 1;
}

void Install(int signal, void (*handler)(int), int flags) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
        return; // an ignored signal stays ignored
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

void InstallHandlers() {
    if (handlersInstalled)
        return;
    handlersInstalled = true;
    std::atexit(PutBackAtExit);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        Install(signal, OnEndingSignal, SA_RESETHAND | SA_NODEFER);
}

} // namespace

void GuardOutput() {
    InstallHandlers();
    outputGuarded = 1;
    Install(SIGWINCH, OnResize, SA_RESTART);
}

void EnterKeyMode(int fd) {
    struct termios modes;
    if (keyModeSet || tcgetattr(fd, &modes) != 0)
        return;
    InstallHandlers();
    savedModes = modes;
    keyFd = fd;
    modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
    modes.c_lflag |= ISIG;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &modes) == 0)
        keyModeSet = 1;
}

bool TakeResize() {
    if (!resized)
        return false;
    resized = 0;
    return true;
}

} // namespace treescan::console::terminal_session
