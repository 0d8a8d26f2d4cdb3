// A value text assembled piece by piece in a fixed buffer: every piece is cut where the buffer
// ends, so the text never runs past it; a cut ends between two characters (report/utf8_text.h).
#pragma once

#include "platform/client_sdk.h"
#include "tool/report/utf8_text.h"

#include <cstddef>
#include <cstring>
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

// Characters of count that still fit before the terminator.
inline size_t ValueTextRoom(const Value_Text_T* valueText, size_t count) {
    size_t room = valueText->size - 1 - valueText->used;
    return count < room ? count : room;
}

// Appends piece as it is, or count copies of fill, as much as fits; no formatting on the way.
// Inline: these are the pieces of the report's most frequent lines.
inline void AppendValueChars(Value_Text_T* valueText, std::string_view piece) {
    size_t taken = ValueTextRoom(valueText, piece.size());
    if (taken < piece.size()) [[unlikely]]
        taken = CharCut(piece, taken);
    std::memcpy(valueText->text + valueText->used, piece.data(), taken);
    valueText->used += taken;
    valueText->text[valueText->used] = '\0';
}
inline void AppendValueFill(Value_Text_T* valueText, char fill, size_t count) {
    size_t taken = ValueTextRoom(valueText, count);
    std::memset(valueText->text + valueText->used, fill, taken);
    valueText->used += taken;
    valueText->text[valueText->used] = '\0';
}

// Appends number in decimal as printf's "%*ld" (fill ' ') or "%0*ld" (fill '0') with width: blanks
// go before the sign, zeros after it. As much as fits.
void AppendValueNumber(Value_Text_T* valueText, long number, size_t width, char fill);
// The same for an unsigned number, as "%*lu" or "%0*lu".
void AppendValueUnsigned(Value_Text_T* valueText, unsigned long number, size_t width, char fill);
// Appends text right-aligned in a field of width characters, as printf's "%*s" where a
// character is one byte.
void AppendValueRight(Value_Text_T* valueText, std::string_view text, size_t width);

// What follows an attribute's name on its line (a value right-aligned to end in column 79,
// "[No value]", "[Not displayed]") is laid out for names of at most MAX_SCHEMA_NAME_CHARS
// characters, which start in column 26. After a longer name (an LDAP directory's) it would run
// past the line, so it goes on a line of its own, begun with this break and the blanks before
// the name's column, and laid out as after an empty name.
constexpr std::string_view LONG_NAME_BREAK = "\n                         ";

// Whether a name of that many characters takes its line.
inline bool ColumnsTakeTheirLine(size_t nameColumns) {
    return nameColumns > MAX_SCHEMA_NAME_CHARS;
}

inline bool NameTakesItsLine(std::string_view attrName) {
    return ColumnsTakeTheirLine(CharCount(attrName));
}

// For what follows attrName on its line: appends LONG_NAME_BREAK after a name that takes its
// line. Returns the columns of the name that what follows is laid out after: its characters, or
// 0 after the break.
size_t AppendAfterAttributeName(Value_Text_T* valueText, std::string_view attrName);
