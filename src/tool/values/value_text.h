// A value text assembled piece by piece in a fixed buffer: every piece is cut where the buffer
// ends, so the text never runs past it.
#pragma once

#include <cstddef>
#include <string_view>

typedef struct _Value_Text {
    char* text;  // always terminated
    size_t size; // bytes at text, terminator included
    size_t used; // characters held
} Value_Text_T;

// Starts an empty text in buffer (size > 0).
void StartValueText(Value_Text_T* valueText, char* buffer, size_t size);

// Appends the formatted piece, as much of it as fits.
void AppendValueText(Value_Text_T* valueText, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Appends piece as it is, or count copies of fill, as much as fits; no formatting on the way.
void AppendValueChars(Value_Text_T* valueText, std::string_view piece);
void AppendValueFill(Value_Text_T* valueText, char fill, size_t count);
