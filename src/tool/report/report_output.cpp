#include "tool/report/report_output.h"

#include "platform/console.h"
#include "tool/report/report_file.h"
#include "tool/report/run_settings.h"
#include "tool/report/utf8_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kLineWidth = 80;

// A line begun after its byte of room, put into the report file by write or on the screen.
template <int (*write)(FILE*, std::span<char>)> int PrintWithRoom(std::span<char> text) {
    if (printToFile == 1) {
        // The writer may put a "\r" into the room byte, so the caller's buffer has to be writable
        // and its first byte must hold no text.
        int written = write(fileHandle, text);
        if (written == -1)
            EndOnReportWriteError();
        return written;
    }
    // The screen gets no "\r", so the room byte is skipped, and the count returned leaves it out
    // just as the file writers' counts do.
    return ConsoleWrite(text.data() + 1, text.size() - 1);
}

} // namespace

int varprint(const char* format, ...) {
    char buffer[VARPRINT_BUFFER_BYTES];
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    int length = vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    size_t shown = length < 0 ? 0 : std::min(static_cast<size_t>(length), sizeof buffer - 1);
    if (length >= 0 && static_cast<size_t>(length) > shown) {
        // Cut: the whole text tells whether the cut falls inside a character.
        size_t bytes = static_cast<size_t>(length);
        char* whole = static_cast<char*>(malloc(bytes + 1));
        if (whole != nullptr) {
            vsnprintf(whole, bytes + 1, format, again);
            shown = CharCut(std::string_view(whole, bytes), shown);
            free(whole);
        }
    }
    va_end(again);
    return PrintText(std::string_view(buffer, shown));
}

int PrintText(std::string_view text) {
    if (printToFile == 1) {
        int written = WriteReportText(fileHandle, text);
        if (written == -1)
            EndOnReportWriteError();
        return written;
    }
    return ConsoleWrite(text.data(), text.size());
}

int PrintLineWithRoom(std::span<char> text) {
    return PrintWithRoom<WriteReportLine>(text);
}

int PrintSingleLineWithRoom(std::span<char> text) {
    return PrintWithRoom<WriteReportSingleLine>(text);
}

void PrintCentered(const char* source) {
    char margin[kLineWidth];
    size_t width = CharCount(source);
    size_t spaces = width < kLineWidth ? kLineWidth / 2 - width / 2 : 0;
    memset(margin, ' ', spaces);
    margin[spaces] = '\0';
    varprint("\n%s%s", margin, source);
}
