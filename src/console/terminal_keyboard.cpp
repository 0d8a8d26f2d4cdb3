/*
 * Reads single keys and edits lines on a terminal, doing the echo itself. Both go through Next,
 * which first waits in Await, where the screen is redrawn after the program has been continued,
 * and then takes a byte from InputBytes. A byte that turns out to be ESC has the rest of its
 * sequence swallowed, so callers see one key.
 */
#include "console/terminal_keyboard.h"

#include "console/terminal_session.h"
#include "platform/console.h"

namespace treescan::console {

namespace {

constexpr int kEscape = 0x1B;
constexpr int kBackspace = 0x08;
constexpr int kDelete = 0x7F;
constexpr int kSequenceWaitMs = 20; // the bytes of one escape sequence come together

bool Printable(int key) {
    return key >= 0x20 && key != kDelete;
}

void Echo(Screen& screen, int key) {
    char shown = static_cast<char>(key);
    screen.Write(std::string_view(&shown, 1));
}

} // namespace

bool TerminalKeyboard::Await(Screen& screen, int timeoutMs) {
    for (;;) {
        // False does not always mean the time is up: the wake descriptor or a signal ends the wait
        // as well. Without a limit the loop simply waits again; after a redraw, a limited wait
        // starts over with its full time.
        bool ready = input_.ReadyWithin(timeoutMs, terminal_session::ContinuedFd());
        if (terminal_session::TakeContinued()) {
            screen.Redraw();
            screen.Flush();
        } else if (!ready && timeoutMs >= 0) {
            return false;
        }
        if (ready)
            return true;
    }
}

int TerminalKeyboard::Next(Screen& screen) {
    Await(screen, -1);
    return input_.Next();
}

void TerminalKeyboard::SkipEscapeSequence() {
    // No byte within the wait means ESC was pressed by itself.
    if (!input_.ReadyWithin(kSequenceWaitMs))
        return;
    // This byte is consumed whatever it is, so ESC followed at once by "x" reads as a single ESC.
    int introducer = input_.Next();
    if (introducer != '[' && introducer != 'O')
        return;
    // SS3 sequences have one final byte; CSI sequences end with a byte from '@' to '~'.
    while (input_.ReadyWithin(kSequenceWaitMs)) {
        // For ESC [ 3 ~ the "3" is passed over and "~" ends the sequence; for ESC O P the "P" ends
        // it at once.
        int byte = input_.Next();
        if (byte == CONSOLE_END_OF_INPUT || introducer == 'O' || (byte >= '@' && byte <= '~'))
            return;
    }
}

int TerminalKeyboard::GetKeyEcho(Screen& screen) {
    int key = Next(screen);
    if (key == kEscape)
        SkipEscapeSequence();
    else if (Printable(key))
        Echo(screen, key);
    return key;
}

bool TerminalKeyboard::ReadLine(std::span<char> buffer, Screen& screen) {
    // The echo runs on from here, row after row, so Backspace finds each character's cell.
    const int startColumn = screen.X();
    const int startRow = screen.Y();
    const int width = screen.Width();
    size_t kept = 0;
    bool any = false;
    for (;;) {
        int key = Next(screen);
        if (key == CONSOLE_END_OF_INPUT)
            break;
        any = true;
        if (key == '\n' || key == '\r') {
            screen.Write("\n");
            break;
        }
        if (key == kEscape) {
            SkipEscapeSequence();
        } else if (key == kBackspace || key == kDelete) {
            if (kept > 0) {
                --kept;
                // Counts cells from column 1 of the starting row. With a start at column 78 of row
                // 5, width 80 and 3 characters left, the offset is 80, which is column 1 of row 6.
                int offset = startColumn - 1 + static_cast<int>(kept);
                int column = offset % width + 1;
                int row = startRow + offset / width;
                screen.GotoXY(column, row);
                // Writing the blank moves the cursor on, hence the second GotoXY to put it back on
                // the freed cell.
                screen.Write(" ");
                screen.GotoXY(column, row);
            }
        } else if (Printable(key) && kept + 1 < buffer.size()) {
            // Keeping and echoing happen together, so the number kept also tells how many cells
            // the echo has filled.
            buffer[kept++] = static_cast<char>(key);
            Echo(screen, key);
        }
        // Echo has no line end to push it out, so it is flushed after each key to show while the
        // user types.
        screen.Flush();
    }
    if (!buffer.empty())
        buffer[kept] = '\0';
    return any;
}

} // namespace treescan::console
