// Layouts of values that do not fit one field: wrapped texts, octet dumps, login time maps and
// interval texts.
#pragma once

#include <cstdint>

int16_t PrintLongString(int16_t LM, int16_t RM, const char* source);
int16_t PrintLongOctet(int16_t LM, uint32_t len, const uint8_t* source);
int16_t PrintTimeMap(int16_t LM, uint32_t len, const uint8_t* source);
int16_t FormatInterval(uint32_t interval, char* dest);
