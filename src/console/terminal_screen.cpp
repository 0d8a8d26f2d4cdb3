#include "console/terminal_screen.h"

#include "console/terminal_session.h"

#include <array>
#include <initializer_list>
#include <string>
#include <sys/ioctl.h>

namespace treescan::console {

namespace {

// Text-mode colour numbers (blue = 1, red = 4) in the order of the ANSI colours (red = 1).
constexpr std::array<int, 8> kAnsiOrder = {0, 4, 2, 6, 1, 5, 3, 7};

int ForegroundCode(int color) {
    int ansi = kAnsiOrder[static_cast<size_t>(color & 0x07)];
    return (color & 0x08) != 0 ? 90 + ansi : 30 + ansi;
}

int BackgroundCode(int color) {
    return ForegroundCode(color) + 10;
}

bool SteersTerminal(unsigned char byte) {
    switch (byte) {
    case '\n':
    case '\r':
    case '\t':
    case '\b':
    case '\f':
    case '\v':
    case '\a':
        return false;
    default:
        return byte < 0x20 || byte == 0x7F;
    }
}

bool ContinuesUtf8(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Control sequence introducer, numbers separated by ";", final byte.
std::string ControlSequence(std::initializer_list<int> numbers, char final) {
    std::string sequence = "\x1b[";
    for (int number : numbers) {
        if (sequence.size() > 2)
            sequence += ';';
        sequence += std::to_string(number);
    }
    sequence += final;
    return sequence;
}

} // namespace

TerminalScreen::TerminalScreen(std::FILE* out) : out_(out) {
    FollowSize();
}

void TerminalScreen::FollowSize() {
    struct winsize size {};
    if (ioctl(fileno(out_), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0)
        cursor_.Resize(size.ws_col, size.ws_row);
}

CursorTracker& TerminalScreen::Cursor() {
    if (terminal_session::TakeResize())
        FollowSize();
    return cursor_;
}

void TerminalScreen::Send(std::string_view sequence) {
    std::fwrite(sequence.data(), 1, sequence.size(), out_);
}

void TerminalScreen::Write(std::string_view text) {
    CursorTracker& cursor = Cursor();
    std::string shown;
    shown.reserve(text.size() + 8);
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (SteersTerminal(byte))
            byte = '?';
        if (byte == '\n')
            shown += '\r'; // whatever the terminal's output modes, "\n" starts the next row
        shown += static_cast<char>(byte);
        if (!ContinuesUtf8(byte))
            cursor.Put(byte);
    }
    Send(shown);
}

void TerminalScreen::Clear() {
    Send("\x1b[H\x1b[2J");
    cursor_.MoveTo(1, 1);
}

void TerminalScreen::ClearToEndOfRow() {
    Send("\x1b[K");
}

void TerminalScreen::GotoXY(int column, int row) {
    CursorTracker& cursor = Cursor();
    cursor.MoveTo(column, row);
    Send(ControlSequence({cursor.Y(), cursor.X()}, 'H'));
}

int TerminalScreen::X() {
    return Cursor().X();
}
int TerminalScreen::Y() {
    return Cursor().Y();
}
int TerminalScreen::Width() {
    return Cursor().Width();
}
int TerminalScreen::Height() {
    return Cursor().Height();
}

void TerminalScreen::SetForeground(int color) {
    attribute_ = WithForeground(attribute_, color);
    Send(ControlSequence({ForegroundCode(color)}, 'm'));
}

void TerminalScreen::SetBackground(int color) {
    attribute_ = WithBackground(attribute_, color);
    Send(ControlSequence({BackgroundCode(color)}, 'm'));
}

void TerminalScreen::SetAttribute(int attribute) {
    attribute_ = attribute & 0xFF;
    if (attribute_ == kNormalAttribute) {
        Send("\x1b[0m");
        return;
    }
    Send(ControlSequence({0, ForegroundCode(attribute_ & 0x0F), BackgroundCode(attribute_ >> 4)},
                         'm'));
}

void TerminalScreen::Finish() {
    // The prompt of whoever takes over starts on a line of its own.
    if (cursor_.X() != 1)
        Send("\r\n");
    Flush();
}

} // namespace treescan::console
