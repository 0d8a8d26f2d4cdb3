/*
 * Prints a stream attribute's text into the report, broken into rows that end at a fixed column.
 * DisplayStream opens the stream and closes the handle once PrintStreamText has read it chunk by
 * chunk. Each character passes through AppendStreamChar, which tracks the column and gathers
 * output in a Stream_Output_T. That buffer is flushed after every chunk, while the column carries
 * over, so a row may span two reads.
 */
#include "tool/values/attribute_forms.h"

#include "platform/console.h"
#include "tool/report/report_output.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr size_t kReadSize = 255;
constexpr int kTextStart = 11; // the column after "      ==> "
constexpr int kLastColumn = 79;

// Report text gathered from one read and written in few calls of the report routine.
struct Stream_Output_T {
    char text[1024];
    size_t used;
};

void FlushOutput(Stream_Output_T* out) {
    if (out->used == 0)
        return;
    out->text[out->used] = '\0';
    // The text goes through "%s" because a percent sign in the stream would otherwise be taken as
    // a format.
    varprint("%s", out->text);
    out->used = 0;
}

void AppendOutput(Stream_Output_T* out, const char* piece, size_t length) {
    // The >= keeps one byte for FlushOutput's terminator: 1020 held plus 4 more makes 1024, so the
    // buffer is emptied first. A piece must itself be shorter than the buffer; the longest here is
    // 11 characters.
    if (out->used + length >= sizeof out->text)
        FlushOutput(out);
    std::memcpy(out->text + out->used, piece, length);
    out->used += length;
}

// One character of the stream; column is where the last character written stands.
void AppendStreamChar(Stream_Output_T* out, char c, int* column) {
    static const char kNewLine[] = "\n      ==> ";
    static const char kContinued[] = "\n   (cont) ";
    // Dropping the carriage return makes a CR LF pair one row break.
    if (c == '\r')
        return;
    if (c == '\n') {
        AppendOutput(out, kNewLine, sizeof kNewLine - 1);
        *column = kTextStart;
        return;
    }
    ++*column;
    // The 69th character after a row start would reach column 80, so it opens a continuation row.
    if (*column > kLastColumn) {
        AppendOutput(out, kContinued, sizeof kContinued - 1);
        *column = kTextStart;
    }
    AppendOutput(out, &c, 1);
}

} // namespace

void PrintStreamText(int fileHandle) {
    varprint("\n      ==> ");
    int column = kTextStart;
    Stream_Output_T out;
    out.used = 0;
    char chunk[kReadSize];
    for (;;) {
        ssize_t got = read(fileHandle, chunk, sizeof chunk);
        if (got == 0)
            break;
        if (got < 0) {
            // An interrupted read is simply tried again.
            if (errno == EINTR)
                continue;
            ConsolePrintf("\nDisplayAttribute: Error reading stream. (%d)", errno);
            break;
        }
        // A read's bytes count up to the first zero byte among them.
        const void* zero = std::memchr(chunk, '\0', static_cast<size_t>(got));
        size_t length = zero != nullptr
                            ? static_cast<size_t>(static_cast<const char*>(zero) - chunk)
                            : static_cast<size_t>(got);
        for (size_t i = 0; i < length; ++i)
            AppendStreamChar(&out, chunk[i], &column);
        FlushOutput(&out);
    }
}

int16_t DisplayStream(DSContextHandle context, const char* fullName, const char* attrName) {
    int fileHandle = -1;
    DSCCODE ccode = DSOpenStream(context, fullName, attrName, DS_READ_STREAM, &fileHandle);
    if (ccode != 0) {
        ConsolePrintf("\nDisplayAttribute: Error opening stream. (%d)", ccode);
        return ccode;
    }
    PrintStreamText(fileHandle);
    close(fileHandle);
    return 0;
}
