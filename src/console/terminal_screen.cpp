/*
 * Drives a terminal with escape sequences and mirrors each drawing step in a ScreenModel. The
 * model answers where the cursor is and supplies the cells when Redraw paints the screen again, so
 * whatever is sent must be matched there. Model() applies a pending size change before handing the
 * model out. Output goes into the stream's buffer and reaches the terminal at the latest on Flush.
 */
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

// Bit 3 selects the bright range: colour 4 (red) gives 31, and colour 12 gives 91.
int ForegroundCode(int color) {
    int ansi = kAnsiOrder[static_cast<size_t>(color & 0x07)];
    return (color & 0x08) != 0 ? 90 + ansi : 30 + ansi;
}

// Background codes lie ten above the foreground ones: colour 4 gives 41, and colour 12 gives 101.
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
        // Bytes from 0x80 up pass, as UTF-8 text needs them.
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
        // The introducer alone is two characters long, so the first number gets no separator: 5
        // and 12 with 'H' give ESC [5;12H.
        if (sequence.size() > 2)
            sequence += ';';
        sequence += std::to_string(number);
    }
    sequence += final;
    return sequence;
}

std::string CursorSequence(const CursorTracker& cursor) {
    return ControlSequence({cursor.Y(), cursor.X()}, 'H');
}

} // namespace

TerminalScreen::TerminalScreen(std::FILE* out) : out_(out) {
    FollowSize();
}

void TerminalScreen::FollowSize() {
    struct winsize size {};
    // If the size cannot be had or is reported as zero, the model keeps the size it has, 80x25 at
    // first.
    if (ioctl(fileno(out_), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0)
        model_.Resize(size.ws_col, size.ws_row, kNormalAttribute);
}

ScreenModel& TerminalScreen::Model() {
    if (terminal_session::TakeResize())
        FollowSize();
    return model_;
}

void TerminalScreen::Send(std::string_view sequence) {
    std::fwrite(sequence.data(), 1, sequence.size(), out_);
}

void TerminalScreen::Write(std::string_view text) {
    ScreenModel& model = Model();
    std::string shown;
    shown.reserve(text.size() + 8);
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        // Replaced before both the output and the model see it, so the two agree that a "?" fills
        // the cell.
        if (SteersTerminal(byte))
            byte = '?';
        if (byte == '\n')
            shown += '\r'; // whatever the terminal's output modes, "\n" starts the next row
        shown += static_cast<char>(byte);
        // A continuation byte joins the glyph before it instead of taking a cell, so a two-byte
        // character moves the cursor once.
        if (ContinuesUtf8(byte))
            model.Continue(byte);
        else
            model.Put(byte, attribute_);
    }
    Send(shown);
}

void TerminalScreen::Clear() {
    Send("\x1b[H\x1b[2J");
    Model().Clear(attribute_);
}

void TerminalScreen::ClearToEndOfRow() {
    Send("\x1b[K");
    Model().ClearToEndOfRow(attribute_);
}

void TerminalScreen::GotoXY(int column, int row) {
    ScreenModel& model = Model();
    model.MoveTo(column, row);
    // The position is read back from the model, not taken from the arguments, so the terminal goes
    // where the model says the cursor is.
    Send(CursorSequence(model.Cursor()));
}

int TerminalScreen::X() {
    return Model().Cursor().X();
}
int TerminalScreen::Y() {
    return Model().Cursor().Y();
}
int TerminalScreen::Width() {
    return Model().Width();
}
int TerminalScreen::Height() {
    return Model().Height();
}

// Sends the one colour and leaves the terminal's background as it is. Colour 7 goes out as code
// 37, not as a return to the terminal's default.
void TerminalScreen::SetForeground(int color) {
    attribute_ = WithForeground(attribute_, color);
    Send(ControlSequence({ForegroundCode(color)}, 'm'));
}

void TerminalScreen::SetBackground(int color) {
    attribute_ = WithBackground(attribute_, color);
    Send(ControlSequence({BackgroundCode(color)}, 'm'));
}

std::string TerminalScreen::AttributeSequence(int attribute) {
    if (attribute == kNormalAttribute)
        return "\x1b[0m";
    // The leading 0 resets first, so nothing of the previous attribute lingers: 0x17 gives ESC
    // [0;37;44m.
    return ControlSequence({0, ForegroundCode(attribute & 0x0F), BackgroundCode(attribute >> 4)},
                           'm');
}

void TerminalScreen::SetAttribute(int attribute) {
    attribute_ = attribute & 0xFF;
    Send(AttributeSequence(attribute_));
}

void TerminalScreen::Redraw() {
    ScreenModel& model = Model();
    std::string shown;
    // No cell on the screen has attribute -1, so the first one always sends its attribute; after
    // that only a change does.
    int drawn = -1;
    for (int row = 1; row <= model.Height(); ++row) {
        // Each row is addressed explicitly, so drawing does not depend on how the terminal wraps
        // after the last column.
        shown += ControlSequence({row, 1}, 'H');
        for (int column = 1; column <= model.Width(); ++column) {
            int attribute = model.Attribute(column, row);
            if (attribute != drawn)
                shown += AttributeSequence(attribute);
            drawn = attribute;
            shown += model.Glyph(column, row);
        }
    }
    // The loop leaves the terminal in the last cell's attribute and position; later writes need
    // the attribute and cursor that were in force before.
    shown += AttributeSequence(attribute_);
    shown += CursorSequence(model.Cursor());
    Send(shown);
}

void TerminalScreen::Finish() {
    // The prompt of whoever takes over starts on a line of its own.
    if (model_.Cursor().X() != 1)
        Send("\r\n");
    Flush();
}

} // namespace treescan::console
