#include "tool/report/utf8_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

namespace {

// The bytes of text from from on that are ASCII, each a character of its own: nearly every text
// of a report is all ASCII, and needs no look at sequences.
size_t AsciiRun(std::string_view text, size_t from) {
    size_t at = from;
    // Eight bytes at a time while none has its high bit set.
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    for (uint64_t word = 0; at + sizeof word <= text.size(); at += sizeof word) {
        std::memcpy(&word, text.data() + at, sizeof word);
        if (word & kHighBits)
            break;
    }
    while (at < text.size() && static_cast<uint8_t>(text[at]) < 0x80)
        ++at;
    return at - from;
}

} // namespace

size_t CharCount(std::string_view text) {
    size_t at = AsciiRun(text, 0);
    size_t count = at;
    for (; at < text.size(); ++count)
        at += CharBytesAt(text, at);
    return count;
}

size_t CharsForward(std::string_view text, size_t from, size_t chars) {
    const size_t ascii = std::min(AsciiRun(text, from), chars);
    size_t at = from + ascii;
    for (size_t taken = ascii; taken < chars && at < text.size(); ++taken)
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
