// Leaves the terminal as it was found on every way out of the program: a normal end, exit()
// from anywhere, and the signals that end a program (Ctrl-C included; the handler puts the
// terminal back and then lets the signal take its course). A stop (Ctrl-Z, or a read or a
// change of modes from the background) also puts the terminal back before the program stops;
// when the program is continued in the foreground it takes the terminal again, in key mode,
// and says so (TakeContinued), so the screen can be drawn again.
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

// Readable once the program has taken the terminal again after a stop; -1 when no terminal is
// guarded. A wait for keys watches it too, so the screen is drawn again at once.
int ContinuedFd();
// True once after the program has taken the terminal again (it may have been drawn on meanwhile).
bool TakeContinued();

} // namespace treescan::console::terminal_session
