// Completion codes as text for the user.
#pragma once

#include <cstddef>
#include <cstdint>

// Prints "\nDSERR: " and the code's message on the screen (never into the report file).
void PrintError(int16_t errorCode);

// The message of a code, or null when the table has none.
const char* ErrorMessage(int16_t errorCode);

// "<what>: <the code's text> (<code>)" into text (size bytes, cut to fit): the code's text as
// PrintError shows it, for the records of what the report lacks.
void FormatFailure(char* text, size_t size, const char* what, int16_t errorCode);
