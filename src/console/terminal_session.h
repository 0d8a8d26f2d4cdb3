// Leaves the terminal as it was found on every way out of the program: a normal end, exit()
// from anywhere, and the signals that end a program (Ctrl-C included; the handler puts the
// terminal back and then lets the signal take its course).
#pragma once

namespace treescan::console::terminal_session {

// Standard output is a terminal: its colours go back to the terminal's default (SGR 0) at the
// end, and changes of its size are noted.
void GuardOutput();

// fd is the terminal of the keyboard: keys arrive one by one, without the terminal's own echo
// and line editing; Ctrl-C stays a signal. The modes found are put back at the end.
void EnterKeyMode(int fd);

// True once after each change of the terminal's size.
bool TakeResize();

} // namespace treescan::console::terminal_session
