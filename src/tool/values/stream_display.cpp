#include "tool/values/attribute_forms.h"

#include "platform/console.h"
#include "tool/report/omissions.h"
#include "tool/report/report_output.h"
#include "tool/report/utf8_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr size_t kReadSize = 255;
constexpr int kTextStart = 11; // the column after "      ==> "
constexpr int kLastColumn = 79;

// Report text gathered from one read and written in few calls of the report routine, and the
// bytes of a UTF-8 sequence begun and not yet whole (it may go on in the next read).
struct Stream_Output_T {
    char text[1024];
    size_t used;
    int column; // where the last character written stands
    uint8_t held[4];
    size_t heldBytes;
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

// One character of the stream, of length bytes: one column, on a continuation line when the
// line is full.
void AppendStreamText(Stream_Output_T* out, const char* bytes, size_t length) {
    static const char kNewLine[] = "\n      ==> ";
    static const char kContinued[] = "\n   (cont) ";
    if (length == 1 && bytes[0] == '\r')
        return;
    if (length == 1 && bytes[0] == '\n') {
        AppendOutput(out, kNewLine, sizeof kNewLine - 1);
        out->column = kTextStart;
        return;
    }
    ++out->column;
    if (out->column > kLastColumn) {
        AppendOutput(out, kContinued, sizeof kContinued - 1);
        out->column = kTextStart;
    }
    AppendOutput(out, bytes, length);
}

// The held bytes of a sequence that did not become whole, each a character of its own.
void ReleaseHeld(Stream_Output_T* out) {
    for (size_t i = 0; i < out->heldBytes; ++i)
        AppendStreamText(out, reinterpret_cast<const char*>(out->held + i), 1);
    out->heldBytes = 0;
}

// One byte of the stream: a valid UTF-8 sequence is one character, any other byte one of its
// own.
void AppendStreamByte(Stream_Output_T* out, char c) {
    const uint8_t byte = static_cast<uint8_t>(c);
    if (out->heldBytes > 0) {
        if (Utf8Continues(out->held, out->heldBytes, byte)) {
            out->held[out->heldBytes++] = byte;
            if (out->heldBytes == Utf8LeadBytes(out->held[0])) {
                AppendStreamText(out, reinterpret_cast<const char*>(out->held), out->heldBytes);
                out->heldBytes = 0;
            }
            return;
        }
        ReleaseHeld(out);
    }
    if (Utf8LeadBytes(byte) > 1) {
        out->held[0] = byte;
        out->heldBytes = 1;
        return;
    }
    AppendStreamText(out, &c, 1);
}

} // namespace

int PrintStreamText(int fileHandle) {
    varprint("\n      ==> ");
    Stream_Output_T out;
    out.used = 0;
    out.column = kTextStart;
    out.heldBytes = 0;
    char chunk[kReadSize];
    int failure = 0;
    for (;;) {
        ssize_t got = read(fileHandle, chunk, sizeof chunk);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            failure = errno;
            ConsolePrintf("\nDisplayAttribute: Error reading stream. (%d)", failure);
            break;
        }
        // A read's bytes count up to the first zero byte among them.
        const void* zero = std::memchr(chunk, '\0', static_cast<size_t>(got));
        size_t length = zero != nullptr
                            ? static_cast<size_t>(static_cast<const char*>(zero) - chunk)
                            : static_cast<size_t>(got);
        for (size_t i = 0; i < length; ++i)
            AppendStreamByte(&out, chunk[i]);
        FlushOutput(&out);
    }
    ReleaseHeld(&out);
    FlushOutput(&out);
    return failure;
}

int16_t DisplayStream(DSContextHandle context, const char* fullName, const char* attrName) {
    int fileHandle = -1;
    DSCCODE ccode = DSOpenStream(context, fullName, attrName, DS_READ_STREAM, &fileHandle);
    if (ccode != 0) {
        ConsolePrintf("\nDisplayAttribute: Error opening stream. (%d)", ccode);
        return ccode;
    }
    int failure = PrintStreamText(fileHandle);
    close(fileHandle);
    if (failure != 0) {
        char reason[OMISSION_REASON_BYTES];
        std::snprintf(reason, sizeof reason, "value of %s cut: stream read failed (error %d)",
                      attrName, failure);
        AddOmission(fullName, reason, 1);
    }
    return 0;
}
