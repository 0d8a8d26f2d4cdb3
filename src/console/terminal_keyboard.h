// Keys from a terminal (standard input is a terminal), read one by one as they are pressed, with
// the terminal in key mode (terminal_session::EnterKeyMode): its own echo is off and the console
// echoes. The escape sequence of a function or cursor
// key reads as one ESC key and is not echoed. In a line, Backspace (or DEL) takes back the last
// character; other control keys are ignored, and characters beyond the room of the line are
// dropped as they are typed. While it waits for a key, the screen given is drawn again each time
// the program has taken the terminal back after a stop (Ctrl-Z, then fg).
#pragma once

#include "console/input_bytes.h"
#include "console/keyboard.h"

namespace treescan::console {

class TerminalKeyboard final : public Keyboard {
  public:
    explicit TerminalKeyboard(int fd) : input_(fd) {}

    bool KeyWaiting(Screen& screen) override { return Await(screen, InputBytes::kReadyWaitMs); }
    int GetKeyEcho(Screen& screen) override;
    bool ReadLine(std::span<char> buffer, Screen& screen) override;

  private:
    // True when a byte or the end is there, waiting at most timeoutMs (-1: until there is).
    bool Await(Screen& screen, int timeoutMs);
    // The next byte, waiting for it.
    int Next(Screen& screen);
    // Takes the rest of an escape sequence that has arrived with its ESC.
    void SkipEscapeSequence();

    InputBytes input_;
};

} // namespace treescan::console
