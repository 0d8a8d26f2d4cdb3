// Completion codes as text for the user.
#pragma once

#include <cstdint>

// Prints "\nDSERR: " and the code's message on the screen (never into the report file).
void PrintError(int16_t errorCode);

// The message of a code, or null when the table has none.
const char* ErrorMessage(int16_t errorCode);
