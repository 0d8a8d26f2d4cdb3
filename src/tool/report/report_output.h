// The one path of report text: to the screen, or to the report file while printToFile is set.
#pragma once

#include <string_view>

// Formats into a 1024-byte buffer (longer text is cut at 1023 characters) and writes it to the
// report file or the screen. A failed write into the file ends the program with exit code 1.
int varprint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes text as it is, without formatting or cut, the way varprint writes its formatted text.
int PrintText(std::string_view text);

// Prints "\n", a margin that centres source on an 80-column line, and source.
void PrintCentered(const char* source);
