// Layouts of values that do not fit one field: wrapped texts, octet dumps, login time maps and
// interval texts.
#pragma once

#include <cstdint>
#include <string_view>

// Prints source between a left margin of leftMargin and a right one of rightMargin columns: on the
// current line when it fits, else wrapped at blanks onto lines indented by leftMargin. A column
// is a character (report/utf8_text.h): lines end between characters. Returns 0, -8 for an empty
// text ("[Empty string]") or -9 when the margins leave no room.
int16_t PrintLongString(int16_t leftMargin, int16_t rightMargin, const char* source);
// The text of PrintText(lead) and then PrintLongString(leftMargin, rightMargin, source), written
// at once when source fits on the current line. Returns what PrintLongString returns.
int16_t PrintLongStringAfter(std::string_view lead, int16_t leftMargin, int16_t rightMargin,
                             const char* source);
// Prints byteCount bytes as a hex dump, 16 a line with their text, indented by leftMargin. Returns
// 0, or -8 for no bytes ("[Empty string]").
int16_t PrintLongOctet(int16_t leftMargin, uint32_t byteCount, const uint8_t* source);
// PrintTimeMap: a login time map (42 bytes) as a grid of half-hours per day, indented by
// leftMargin. Returns 0, -8 for no bytes, or -7 for another length (a message on the screen only).
int16_t PrintTimeMap(int16_t leftMargin, uint32_t byteCount, const uint8_t* source);
// "ddd hh:mm:ss" of interval seconds into dest, which holds 15 bytes.
int16_t FormatInterval(uint32_t interval, char* dest);
