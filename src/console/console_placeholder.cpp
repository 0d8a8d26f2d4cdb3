// Not yet built: stand-ins so that the program links.
#include "platform/console.h"

// Leaves info untouched, so its fields keep whatever the caller had put there.
void ConsoleGetTextInfo(ConsoleTextInfo* /*info*/) {}
void ConsoleClearScreen(void) {}
void ConsoleGotoXY(int /*column*/, int /*row*/) {}
// The 0 lies outside the positions CursorTracker uses, which begin at 1.
int ConsoleWhereX(void) { return 0; }
int ConsoleWhereY(void) { return 0; }
void ConsoleClearToEndOfRow(void) {}
void ConsoleTextColor(int /*color*/) {}
void ConsoleTextBackground(int /*color*/) {}
void ConsoleTextAttr(int /*attribute*/) {}
bool ConsoleKeyWaiting(void) { return 0; }
int ConsoleGetKeyEcho(void) { return 0; }
// Returns false without writing to the buffer, not even a terminator, so the caller must not read
// it as text.
bool ConsoleReadLine(char* /*buffer*/, size_t /*size*/) { return 0; }
// Returns 0 characters written, and the variable arguments are never read.
int ConsolePrintf(const char* /*format*/, ...) { return 0; }
int ConsoleWrite(const char* /*text*/, size_t /*length*/) { return 0; }
void ConsoleFlush(void) {}
#include "console/memory_screen.h"
namespace treescan::console {
MemoryScreen::MemoryScreen(std::string keys) : keys_(std::move(keys)) {}
std::string MemoryScreen::Row(int) const { return {}; }
std::string MemoryScreen::Text() const { return {}; }
int MemoryScreen::Attribute(int, int) const { return 0; }
void MemoryScreen::Write(std::string_view) {}
void MemoryScreen::Clear() {}
void MemoryScreen::ClearToEndOfRow() {}
void MemoryScreen::GotoXY(int, int) {}
// Gives -1 on every call, whatever keys the constructor was given.
int MemoryScreen::NextKey() { return -1; }
void MemoryScreen::Scroll() {}
void UseMemoryScreen(MemoryScreen*) {}
}  // namespace treescan::console
