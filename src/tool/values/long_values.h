// Layouts of values that do not fit one field: wrapped texts, octet dumps, login time maps and
// interval texts.
#pragma once

#include <cstdint>

// Prints source between a left margin of LM and a right one of RM columns: on the current line
// when it fits, else wrapped at blanks onto lines indented by LM. Returns 0, -8 for an empty
// text ("[Empty string]") or -9 when the margins leave no room.
int16_t PrintLongString(int16_t LM, int16_t RM, const char* source);
// Prints len bytes as a hex dump, 16 a line with their text, indented by LM. Returns 0, or -8
// for no bytes ("[Empty string]").
int16_t PrintLongOctet(int16_t LM, uint32_t len, const uint8_t* source);
// PrintTimeMap: a login time map (42 bytes) as a grid of half-hours per day, indented by LM.
// Returns 0, -8 for no bytes, or -7 for another length (a message on the screen only).
int16_t PrintTimeMap(int16_t LM, uint32_t len, const uint8_t* source);
// "ddd hh:mm:ss" of interval seconds into dest, which holds 15 bytes.
int16_t FormatInterval(uint32_t interval, char* dest);
