// Where the console's keys come from: a terminal, or a stream of bytes (a pipe, a file, the keys
// of the in-memory screen). Echo goes to the screen given; a keyboard that shares its terminal
// with the screen also draws the screen again there when the terminal was used by others.
#pragma once

#include "console/screen.h"

#include <span>

namespace treescan::console {

class Keyboard {
  public:
    virtual ~Keyboard() = default;

    // True while a key waits and once the input has ended; waits briefly when none is there.
    virtual bool KeyWaiting(Screen& screen) = 0;
    // One key, echoed; CONSOLE_END_OF_INPUT once the input has ended.
    virtual int GetKeyEcho(Screen& screen) = 0;
    // One line into buffer (at most its size - 1 characters, terminated; the rest of a longer
    // line is dropped), echoed. False when the input ended before any character.
    virtual bool ReadLine(std::span<char> buffer, Screen& screen) = 0;
};

// A source of key bytes.
class KeySource {
  public:
    virtual ~KeySource() = default;

    // The next byte, waiting for it; CONSOLE_END_OF_INPUT at the end.
    virtual int Next() = 0;
    // True when a byte or the end is there; waits briefly when neither is.
    virtual bool Ready() = 0;
};

} // namespace treescan::console
