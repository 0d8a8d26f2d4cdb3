// UTF-8 in report text: characters are counted, and text is cut or wrapped only between them.
// A byte that does not begin a valid sequence (Latin-1 text, a sequence cut short) is a
// character of its own, so text that is not UTF-8 is laid out byte by byte, as it always was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The bytes a valid sequence led by lead has (2 to 4), or 1 for an ASCII byte and for a byte
// that leads no valid sequence (a continuation byte, 0xC0, 0xC1, 0xF5 to 0xFF).
size_t Utf8LeadBytes(uint8_t lead);

// Whether next continues the valid sequence whose first held bytes (1 to 3, begun by a lead of
// Utf8LeadBytes above 1) are held: the second byte's range depends on the lead (no overlong
// forms, surrogates or code points past U+10FFFF).
bool Utf8Continues(const uint8_t* held, size_t heldBytes, uint8_t next);

// The bytes of the character at text[at] (at < text.size()): those of the valid sequence that
// begins there and lies whole within text, else 1.
inline size_t CharBytesAt(std::string_view text, size_t at) {
    const uint8_t lead = static_cast<uint8_t>(text[at]);
    if (lead < 0x80)
        return 1;
    size_t length = Utf8LeadBytes(lead);
    if (length == 1 || length > text.size() - at)
        return 1;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data() + at);
    for (size_t i = 1; i < length; ++i) {
        if (!Utf8Continues(bytes, i, bytes[i]))
            return 1;
    }
    return length;
}

// The characters of text: columns on the report's lines.
size_t CharCount(std::string_view text);

// The byte position chars characters after the byte position from (a character's start), or
// text.size() when fewer characters remain.
size_t CharsForward(std::string_view text, size_t from, size_t chars);

// The length of the longest start of text that holds at most bytes bytes and ends between two
// characters: bytes itself unless a valid sequence runs across it (then where that sequence
// begins), text.size() when bytes is larger.
size_t CharCut(std::string_view text, size_t bytes);
