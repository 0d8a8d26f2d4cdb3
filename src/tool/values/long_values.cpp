#include "tool/values/long_values.h"

#include "platform/console.h"
#include "tool/report/report_output.h"
#include "tool/report/utf8_text.h"

#include <cstdio>
#include <cstring>
#include <span>

namespace {

constexpr int kLineColumns = 80;
constexpr int kMaxMargin = 79;
// Seven days of 48 half-hours are 336 bits, which is 42 bytes.
constexpr uint32_t kTimeMapBytes = 42;
constexpr int kSlotsPerDay = 48;

// leftMargin blanks, at most 79 (a negative margin counts as none).
void BuildMargin(int16_t leftMargin, char (&margin)[kMaxMargin + 1]) {
    // The clamp keeps the blanks and their terminator inside the 80-byte array whatever margin is
    // passed.
    int blanks = leftMargin < 0 ? 0 : (leftMargin > kMaxMargin ? kMaxMargin : leftMargin);
    std::memset(margin, ' ', static_cast<size_t>(blanks));
    margin[blanks] = '\0';
}

constexpr std::string_view kEmptyString = "[Empty string]";

// The width of the text between the margins; below 1 when they leave no room.
int TextWidth(int16_t leftMargin, int16_t rightMargin) {
    // Margins of 10 and 5 leave 65 columns. A negative margin widens the text beyond 80.
    return kLineColumns - leftMargin - rightMargin;
}

} // namespace

int16_t PrintLongString(int16_t leftMargin, int16_t rightMargin, const char* source) {
    int width = TextWidth(leftMargin, rightMargin);
    if (width < 1)
        return -9;
    size_t length = source == nullptr ? 0 : std::strlen(source);
    if (length == 0) {
        PrintText(kEmptyString);
        return -8;
    }
    // Columns are characters: a text of no more bytes than columns always fits, one of more
    // bytes fits when its characters do.
    size_t lineWidth = static_cast<size_t>(width);
    const std::string_view text(source, length);
    if (length <= lineWidth || CharsForward(text, 0, lineWidth) == length) {
        PrintText(text);
        return 0;
    }

    // Each wrapped line is "\n", the margin and the line's text, written at once when it fits
    // the line buffer.
    char margin[kMaxMargin + 1];
    BuildMargin(leftMargin, margin);
    size_t marginLength = std::strlen(margin);
    char line[VARPRINT_BUFFER_BYTES];
    line[0] = '\n';
    std::memcpy(line + 1, margin, marginLength);
    size_t lead = 1 + marginLength;
    size_t position = 0;
    while (position < length) {
        // The line takes lineWidth characters, or what remains; a blank is one byte, never part
        // of a sequence.
        size_t end = CharsForward(text, position, lineWidth);
        size_t lineLength = end - position;
        size_t next = end;
        if (end < length) {
            // End the line before the last blank among the characters taken, if there is one.
            for (size_t i = lineLength; i-- > 0;) {
                if (source[position + i] == ' ') {
                    lineLength = i;
                    next = position + i + 1;
                    break;
                }
            }
        }
        if (lead + lineLength <= sizeof line) {
            std::memcpy(line + lead, source + position, lineLength);
            PrintText(std::string_view(line, lead + lineLength));
        } else {
            PrintText(std::string_view(line, lead));
            PrintText(std::string_view(source + position, lineLength));
        }
        position = next;
    }
    return 0;
}

int16_t PrintLongStringAfter(std::string_view lead, int16_t leftMargin, int16_t rightMargin,
                             const char* source) {
    int width = TextWidth(leftMargin, rightMargin);
    size_t length = source == nullptr ? 0 : std::strlen(source);
    if (width >= 1 &&
        (length <= static_cast<size_t>(width) ||
         CharsForward(std::string_view(source, length), 0, static_cast<size_t>(width)) == length)) {
        std::string_view text = length == 0 ? kEmptyString : std::string_view(source, length);
        // Put together after a byte of room, so that a line led by its "\n" goes out without
        // another copy.
        constexpr size_t kJoined = 2 * VARPRINT_BUFFER_BYTES;
        char line[1 + kJoined];
        if (lead.size() + text.size() <= kJoined) {
            std::memcpy(line + 1, lead.data(), lead.size());
            std::memcpy(line + 1 + lead.size(), text.data(), text.size());
            PrintLineWithRoom(std::span<char>(line, 1 + lead.size() + text.size()));
            return length == 0 ? -8 : 0;
        }
    }
    PrintText(lead);
    return PrintLongString(leftMargin, rightMargin, source);
}

int16_t PrintLongOctet(int16_t leftMargin, uint32_t byteCount, const uint8_t* source) {
    if (byteCount == 0) {
        varprint("[Empty string]");
        return -8;
    }
    char margin[kMaxMargin + 1];
    BuildMargin(leftMargin, margin);
    varprint("\n%s", margin);

    char textColumn[18]; // 16 characters, the blank after the 8th, terminator
    size_t textLength = 0;
    int inLine = 0;
    for (uint32_t i = 0; i < byteCount; ++i) {
        uint8_t byte = source[i];
        varprint("%02X ", byte);
        // Bytes outside printable ASCII become dots, so a control character cannot disturb the
        // layout.
        textColumn[textLength++] = (byte >= 0x20 && byte <= 0x7E) ? static_cast<char>(byte) : '.';
        ++inLine;
        if (inLine == 8) {
            varprint("  ");
            textColumn[textLength++] = ' ';
        }
        // The last line may be short and its hex part is not padded: bytes 41 00 42 give "41 00 42
        // A.B". The newline and margin also follow the last line.
        if (inLine == 16 || i + 1 == byteCount) {
            textColumn[textLength] = '\0';
            varprint("  %s\n%s", textColumn, margin);
            textLength = 0;
            inLine = 0;
        }
    }
    return 0;
}

int16_t PrintTimeMap(int16_t leftMargin, uint32_t byteCount, const uint8_t* source) {
    static const char* const kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // The two header lines are read downwards, "1" over "2" being 12. Their five leading blanks
    // match the day name and two blanks of each row, and each hour spans two slots.
    static const char kHourLine[] = "     1      AM           1 1 1        PM         1 1 ";
    static const char kDigitLine[] = "     2 1 2 3 4 5 6 7 8 9 0 1 2 1 2 3 4 5 6 7 8 9 0 1 ";

    if (byteCount == 0) {
        varprint("     [Empty string]");
        return -8;
    }
    if (byteCount != kTimeMapBytes) {
        ConsolePrintf("\n[An invalid octet string was passed to PrintTimeMap]");
        return -7;
    }
    bool allAllowed = true;
    for (uint32_t i = 0; i < kTimeMapBytes; ++i)
        allAllowed = allAllowed && source[i] == 0xFF;
    if (allAllowed) {
        varprint("          [No time restrictions]");
        return 0;
    }

    char margin[kMaxMargin + 1];
    BuildMargin(leftMargin, margin);
    varprint("\n%s%s", margin, kHourLine);
    varprint("\n%s%s", margin, kDigitLine);
    for (int day = 0; day < 7; ++day) {
        // A row is six map bytes from byte 6 * day + 2 on; the Saturday row wraps to bytes 0, 1.
        char slots[kSlotsPerDay + 1];
        for (int b = 0; b < 6; ++b) {
            // Sunday starts at byte 2, which is 16 slots or eight hours into the map. Saturday
            // takes bytes 38 to 41, then 0 and 1.
            uint8_t byte = source[(6 * day + b + 2) % kTimeMapBytes];
            // The lowest bit is the earliest half-hour: 0x03 marks the first two slots of its
            // byte.
            for (int bit = 0; bit < 8; ++bit)
                slots[8 * b + bit] = (byte >> bit) & 1 ? '+' : ' ';
        }
        slots[kSlotsPerDay] = '\0';
        varprint("\n%s%s  %s", margin, kDayNames[day], slots);
    }
    return 0;
}

int16_t FormatInterval(uint32_t interval, char* dest) {
    // Read unsigned: every 32-bit count fits the 15-character text ("49710 06:28:15" at most).
    constexpr size_t kIntervalText = 15;
    // 93784 seconds give 1 day, 2 hours, 3 minutes and 4 seconds, written "001 02:03:04". Three
    // digits are only the minimum for the days.
    unsigned days = interval / 86400;
    unsigned hours = (interval % 86400) / 3600;
    unsigned minutes = (interval % 3600) / 60;
    unsigned seconds = interval % 60;
    std::snprintf(dest, kIntervalText, "%03u %02u:%02u:%02u", days, hours, minutes, seconds);
    return 0;
}
