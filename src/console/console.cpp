// The console operations of the tool, routed to the screen and keyboard in use: the in-memory
// screen while a test has chosen one, else standard output and standard input (a terminal, or
// plain text and a stream of key bytes), chosen at the first use.
#include "platform/console.h"

#include "console/input_bytes.h"
#include "console/memory_backend.h"
#include "console/memory_screen.h"
#include "console/plain_screen.h"
#include "console/stream_keyboard.h"
#include "console/terminal_keyboard.h"
#include "console/terminal_screen.h"
#include "console/terminal_session.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <unistd.h>

namespace treescan::console {

namespace {

// Lets the stream keyboard take its keys from a memory screen in place of an input descriptor. It
// holds a reference, so the screen must outlive it.
class MemoryKeys final : public KeySource {
  public:
    explicit MemoryKeys(MemoryScreen& screen) : screen_(screen) {}
    int Next() override { return screen_.NextKey(); }
    bool Ready() override { return screen_.KeyWaiting(); }

  private:
    MemoryScreen& screen_;
};

// The memory pair is set and cleared together and takes precedence while present. The standard
// pair, once created, is kept, so switching to a memory screen and back does not set up the
// terminal again.
struct Console {
    std::unique_ptr<Screen> standardScreen;
    std::unique_ptr<Keyboard> standardKeyboard;
    std::unique_ptr<Screen> memoryScreen;
    std::unique_ptr<Keyboard> memoryKeyboard;
};

// Built at the first call. CurrentScreen relies on that: it calls this before registering the exit
// handler, and exit work runs in reverse order.
Console& TheConsole() {
    static Console console;
    return console;
}

// Takes no arguments because atexit calls it. It finishes the standard screen even when a memory
// screen is in use at exit.
void FinishStandardScreen() {
    if (TheConsole().standardScreen)
        TheConsole().standardScreen->Finish();
}

Keyboard& CurrentKeyboard() {
    Console& console = TheConsole();
    if (console.memoryKeyboard)
        return *console.memoryKeyboard;
    if (!console.standardKeyboard) {
        // Input and output are examined separately, so keys can come from a terminal while output
        // goes to a file, or the other way round. Key mode is entered before the terminal keyboard
        // is created.
        if (isatty(STDIN_FILENO)) {
            terminal_session::EnterKeyMode(STDIN_FILENO);
            console.standardKeyboard = std::make_unique<TerminalKeyboard>(STDIN_FILENO);
        } else {
            console.standardKeyboard =
                std::make_unique<StreamKeyboard>(std::make_unique<InputBytes>(STDIN_FILENO));
        }
    }
    return *console.standardKeyboard;
}

Screen& CurrentScreen() {
    Console& console = TheConsole();
    if (console.memoryScreen)
        return *console.memoryScreen;
    // The screen is stored before CurrentKeyboard is called, and this setup runs once, so the exit
    // handler is registered a single time.
    if (!console.standardScreen) {
        if (isatty(STDOUT_FILENO)) {
            terminal_session::GuardOutput();
            console.standardScreen = std::make_unique<TerminalScreen>(stdout);
        } else {
            console.standardScreen = std::make_unique<PlainScreen>(stdout);
        }
        // Registered after the console itself, so it runs while the console still exists.
        std::atexit(FinishStandardScreen);
        // A keyboard terminal goes into key mode now, so keys typed early are not echoed by it.
        CurrentKeyboard();
    }
    return *console.standardScreen;
}

} // namespace

// The caller keeps ownership of the screen and must call this again with null, or with another
// screen, before destroying it. Null brings back the standard pair.
void UseMemoryScreen(MemoryScreen* screen) {
    Console& console = TheConsole();
    if (screen == nullptr) {
        console.memoryScreen.reset();
        console.memoryKeyboard.reset();
        return;
    }
    console.memoryScreen = std::make_unique<MemoryBackend>(*screen);
    console.memoryKeyboard =
        std::make_unique<StreamKeyboard>(std::make_unique<MemoryKeys>(*screen));
}

} // namespace treescan::console

using treescan::console::CurrentKeyboard;
using treescan::console::CurrentScreen;
using treescan::console::Screen;

void ConsoleGetTextInfo(ConsoleTextInfo* info) {
    // Fetched once so that all fields describe the same screen.
    Screen& screen = CurrentScreen();
    info->attribute = static_cast<uint8_t>(screen.Attribute());
    info->normAttribute = static_cast<uint8_t>(screen.NormalAttribute());
    info->screenWidth = screen.Width();
    info->screenHeight = screen.Height();
    info->curX = screen.X();
    info->curY = screen.Y();
}

void ConsoleClearScreen(void) {
    CurrentScreen().Clear();
}
void ConsoleGotoXY(int column, int row) {
    CurrentScreen().GotoXY(column, row);
}
int ConsoleWhereX(void) {
    return CurrentScreen().X();
}
int ConsoleWhereY(void) {
    return CurrentScreen().Y();
}
void ConsoleClearToEndOfRow(void) {
    CurrentScreen().ClearToEndOfRow();
}
void ConsoleTextColor(int color) {
    CurrentScreen().SetForeground(color);
}
void ConsoleTextBackground(int color) {
    CurrentScreen().SetBackground(color);
}
void ConsoleTextAttr(int attribute) {
    CurrentScreen().SetAttribute(attribute);
}

bool ConsoleKeyWaiting(void) {
    Screen& screen = CurrentScreen();
    // Pending output is flushed before the keyboard is asked, so that a prompt is visible by the
    // time the program looks for a key. The two input functions below do the same.
    screen.Flush();
    return CurrentKeyboard().KeyWaiting(screen);
}

int ConsoleGetKeyEcho(void) {
    Screen& screen = CurrentScreen();
    screen.Flush();
    return CurrentKeyboard().GetKeyEcho(screen);
}

bool ConsoleReadLine(char* buffer, size_t size) {
    Screen& screen = CurrentScreen();
    screen.Flush();
    // The span carries the buffer's size along, so size must be the real capacity of buffer.
    return CurrentKeyboard().ReadLine(std::span<char>(buffer, size), screen);
}

int ConsolePrintf(const char* format, ...) {
    char small[256];
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    // The first vsnprintf uses up its argument list, so a copy is taken beforehand for a possible
    // second pass. Each way out has to end that copy.
    va_copy(again, arguments);
    int length = std::vsnprintf(small, sizeof small, format, arguments);
    va_end(arguments);
    if (length < 0) {
        va_end(again);
        return 0;
    }
    // The returned length leaves out the terminator: 255 characters fit in the 256 bytes, while
    // 256 need the longer route.
    if (static_cast<size_t>(length) < sizeof small) {
        va_end(again);
        return ConsoleWrite(small, static_cast<size_t>(length));
    }
    std::string text(static_cast<size_t>(length), '\0');
    // The size passed includes the terminator, which lands on the string's own closing zero.
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return ConsoleWrite(text.data(), text.size());
}

int ConsoleWrite(const char* text, size_t length) {
    CurrentScreen().Write(std::string_view(text, length));
    // Reports the requested length, as the screen's Write gives no count back here. The text need
    // not be zero-terminated.
    return static_cast<int>(length);
}

void ConsoleFlush(void) {
    CurrentScreen().Flush();
}
