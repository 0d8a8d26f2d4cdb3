// The one path of report text: to the screen, or to the report file while printToFile is set.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// The bytes of varprint's buffer: the text of one call is cut at one less. Text put together
// by hand in place of a varprint call uses a buffer of this size to be cut the same way.
constexpr size_t VARPRINT_BUFFER_BYTES = 1024;

// Formats into a VARPRINT_BUFFER_BYTES buffer (longer text is cut at 1023 bytes, or before a
// character that would run across them) and writes it to the report file or the screen. A failed
// write into the file ends the program with exit code 1.
int varprint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes text as it is, without formatting or cut, the way varprint writes its formatted text.
int PrintText(std::string_view text);

// PrintText(text after its first byte), for a line begun with its "\n" after one byte of room
// that the report file's "\r" takes: the most frequent lines go out without a copy. text holds
// at least its room; the room's byte is overwritten.
int PrintLineWithRoom(std::span<char> text);
// PrintLineWithRoom for a text whose caller knows that its only "\n" follows the room.
int PrintSingleLineWithRoom(std::span<char> text);

// Prints "\n", a margin that centres source on an 80-column line, and source; columns count
// characters.
void PrintCentered(const char* source);
