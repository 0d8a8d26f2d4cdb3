// The text console the tool draws on: an 80x25 screen with a cursor, colours and a keyboard.
// Rows and columns count from 1. Depending on where standard output goes, the console drives a
// real terminal with escape sequences, writes plain text, or (in tests) an in-memory screen.
//
// On a terminal the cursor is followed through all that is written, at the terminal's own size;
// the attribute in force at start is the terminal's default colours. As plain text (standard
// output is not a terminal) nothing but the text is written: clears and colours write nothing,
// and a cursor move that cannot go forward on the current line (another row, a column to the
// left, a clear) starts a new line when the current one holds text; WhereX and WhereY still
// answer from the text written, on an 80x25 screen. Keys from a terminal come one by one as
// pressed; keys from a pipe or a file are one byte each, and a line feed (or CR LF) right after a
// key goes with it. Lines end with LF or CR LF.
#pragma once

#include <cstddef>
#include <cstdint>

// Colours of the text attribute: the low nibble is the text colour, the high one the background.
enum ConsoleColor : int {
    BLACK = 0,
    BLUE = 1,
    GREEN = 2,
    CYAN = 3,
    RED = 4,
    MAGENTA = 5,
    BROWN = 6,
    LIGHTGRAY = 7,
    DARKGRAY = 8,
    WHITE = 15
};

struct ConsoleTextInfo {
    uint8_t attribute;     // the attribute in force
    uint8_t normAttribute; // the attribute in force when the console was opened
    int screenWidth;
    int screenHeight;
    int curX; // cursor column
    int curY; // cursor row
};

constexpr int CONSOLE_END_OF_INPUT = -1; // what a key read gives once the keyboard input has ended

void ConsoleGetTextInfo(ConsoleTextInfo* info);
void ConsoleClearScreen(void);
void ConsoleGotoXY(int column, int row);
int ConsoleWhereX(void);
int ConsoleWhereY(void);
void ConsoleClearToEndOfRow(void);
void ConsoleTextColor(int color);
void ConsoleTextBackground(int color);
void ConsoleTextAttr(int attribute);

// True while a key is waiting, and also once the input has ended (so a wait for a key ends).
// Blocks briefly when none is waiting, so a polling loop does not spin.
bool ConsoleKeyWaiting(void);
// Reads one key and echoes it; CONSOLE_END_OF_INPUT once the input has ended.
int ConsoleGetKeyEcho(void);
// Reads a line into buffer (at most size - 1 characters, the rest of a longer line is dropped),
// echoing it; the line end is not stored. False when the input ended before any character.
bool ConsoleReadLine(char* buffer, size_t size);

// Formatted output to the screen, printf convention. Returns the characters written.
int ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int ConsoleWrite(const char* text, size_t length);
// Writes any pending output; called before the program ends.
void ConsoleFlush(void);
