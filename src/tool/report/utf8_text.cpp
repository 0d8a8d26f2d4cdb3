#include "tool/report/utf8_text.h"

namespace {

constexpr bool IsContinuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// The range of the second byte after lead, as RFC 3629 gives it.
void SecondByteRange(uint8_t lead, uint8_t* low, uint8_t* high) {
    *low = 0x80;
    *high = 0xBF;
    if (lead == 0xE0)
        *low = 0xA0; // no overlong three-byte form
    else if (lead == 0xED)
        *high = 0x9F; // no surrogate
    else if (lead == 0xF0)
        *low = 0x90; // no overlong four-byte form
    else if (lead == 0xF4)
        *high = 0x8F; // nothing past U+10FFFF
}

} // namespace

size_t Utf8LeadBytes(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

bool Utf8Continues(const uint8_t* held, size_t heldBytes, uint8_t next) {
    if (heldBytes == 0 || heldBytes >= Utf8LeadBytes(held[0]))
        return false;
    if (heldBytes == 1) {
        uint8_t low = 0;
        uint8_t high = 0;
        SecondByteRange(held[0], &low, &high);
        return next >= low && next <= high;
    }
    return IsContinuation(next);
}

size_t CharCount(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size(); ++count)
        at += CharBytesAt(text, at);
    return count;
}

size_t CharsForward(std::string_view text, size_t from, size_t chars) {
    size_t at = from;
    for (size_t taken = 0; taken < chars && at < text.size(); ++taken)
        at += CharBytesAt(text, at);
    return at < text.size() ? at : text.size();
}

size_t CharCut(std::string_view text, size_t bytes) {
    if (bytes >= text.size())
        return text.size();
    // Only a continuation byte can be the cut's first byte inside a sequence; the sequence's
    // lead is at most three bytes before it.
    if (!IsContinuation(static_cast<uint8_t>(text[bytes])))
        return bytes;
    for (size_t back = 1; back <= 3 && back <= bytes; ++back) {
        size_t start = bytes - back;
        if (!IsContinuation(static_cast<uint8_t>(text[start])))
            return CharBytesAt(text, start) > back ? start : bytes;
    }
    return bytes;
}
