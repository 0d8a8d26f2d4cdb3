#include "console/terminal_session.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <termios.h>
#include <unistd.h>

namespace treescan::console::terminal_session {

namespace {

// Plain state: the signal handlers read it.
volatile std::sig_atomic_t outputGuarded = 0;
volatile std::sig_atomic_t keyModeSet = 0;    // the key modes are in force
volatile std::sig_atomic_t keyModeWanted = 0; // and are to be set again after a stop
volatile std::sig_atomic_t resized = 0;
int keyFd = -1;
struct termios savedModes;
struct termios keyModes;
int continuedPipe[2] = {-1, -1}; // a byte each time the terminal is taken again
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

// A process in the background must not change the terminal: the change would stop it.
bool InForeground() {
    int fd = keyFd >= 0 ? keyFd : STDOUT_FILENO;
    return tcgetpgrp(fd) == getpgrp();
}

// Before a signal hands the terminal over. When the shell has already taken it (on a stop it
// may, as soon as another process of the job has stopped), the shell sets its own modes.
void LeaveTerminal() {
    // SIGTTOU blocked: should the shell take the terminal between the look and the change, the
    // change (back to the modes found) goes through instead of stopping the process halfway.
    sigset_t terminalOutput;
    sigset_t previous;
    sigemptyset(&terminalOutput);
    sigaddset(&terminalOutput, SIGTTOU);
    sigprocmask(SIG_BLOCK, &terminalOutput, &previous);
    if (InForeground()) {
        // The prompt of whoever takes over starts on a line of its own.
        if (outputGuarded)
            WriteOut("\r\n", 2);
        PutBack();
    } else {
        keyModeSet = 0; // the modes are the shell's now
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// Only async-signal-safe calls: it runs inside signal handlers.
void TakeTerminal() {
    if (!InForeground())
        return;
    // Whoever had the terminal meanwhile may have set modes of its own: they are set again.
    if (keyModeWanted && tcsetattr(keyFd, TCSANOW, &keyModes) == 0)
        keyModeSet = 1;
    if (continuedPipe[1] >= 0) {
        ssize_t ignored = write(continuedPipe[1], "c", 1); // a full pipe already says it
        (void)ignored;
    }
}

void OnEndingSignal(int signal) {
    LeaveTerminal();
    // SA_RESETHAND has brought back the default action; SA_NODEFER lets it act at once.
    raise(signal);
}

void OnStopSignal(int signal) {
    const int savedErrno = errno;
    LeaveTerminal();
    struct sigaction ours {};
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(signal, &stop, &ours);
    // SA_NODEFER: the default action (stop) acts at once; raise returns once continued.
    raise(signal);
    sigaction(signal, &ours, nullptr);
    // Also when the stop was not carried out (the process group has no shell to continue it).
    TakeTerminal();
    errno = savedErrno;
}

void OnContinue(int) {
    const int savedErrno = errno;
    TakeTerminal();
    errno = savedErrno;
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
    if (pipe2(continuedPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        continuedPipe[0] = continuedPipe[1] = -1;
    // SA_RESTART: a stop does not break off the program's own reads and writes.
    for (int signal : {SIGTSTP, SIGTTIN, SIGTTOU})
        Install(signal, OnStopSignal, SA_NODEFER | SA_RESTART);
    Install(SIGCONT, OnContinue, SA_RESTART);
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
    keyModes = modes;
    if (tcsetattr(fd, TCSANOW, &modes) == 0) {
        keyModeSet = 1;
        keyModeWanted = 1;
    }
}

bool TakeResize() {
    if (!resized)
        return false;
    resized = 0;
    return true;
}

int ContinuedFd() {
    return continuedPipe[0];
}

bool TakeContinued() {
    bool continued = false;
    char bytes[16];
    while (continuedPipe[0] >= 0 && read(continuedPipe[0], bytes, sizeof bytes) > 0)
        continued = true;
    return continued;
}

} // namespace treescan::console::terminal_session
