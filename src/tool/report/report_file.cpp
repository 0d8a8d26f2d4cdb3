#include "tool/report/report_file.h"

#include "platform/console.h"
#include "tool/report/run_settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The report's own block: its lines are copied into it and go out in one fwrite when it is full,
// rather than in a stdio call each, which takes the stream's lock every time (the client's
// threads make it a real one). It holds the bytes of one file at a time.
struct Report_Block_T {
    FILE* file = nullptr; // the file the bytes held are for
    size_t used = 0;
    char bytes[64 * 1024];
};
Report_Block_T reportBlock;

// Writes the bytes held to their file and empties the block; false when that write failed.
bool WriteBlock(void) {
    size_t used = reportBlock.used;
    reportBlock.used = 0;
    return used == 0 || fwrite(reportBlock.bytes, 1, used, reportBlock.file) == used;
}

// Puts size bytes for file into the block, writing it out each time it is full, so that the file
// is written in whole blocks as stdio's own block wrote it. false when a write failed.
bool PutBytes(FILE* file, const char* bytes, size_t size) {
    if (file != reportBlock.file) {
        if (!WriteBlock())
            return false;
        reportBlock.file = file;
    }
    if (size < sizeof reportBlock.bytes - reportBlock.used) { // nearly every line
        memcpy(reportBlock.bytes + reportBlock.used, bytes, size);
        reportBlock.used += size;
        return true;
    }
    while (size > 0) {
        size_t part = std::min(size, sizeof reportBlock.bytes - reportBlock.used);
        memcpy(reportBlock.bytes + reportBlock.used, bytes, part);
        reportBlock.used += part;
        bytes += part;
        size -= part;
        if (reportBlock.used == sizeof reportBlock.bytes && !WriteBlock())
            return false;
    }
    return true;
}

} // namespace

int CreateReportFile(void) {
    // Binary, so that the line ends are exactly the "\r\n" written for each "\n".
    fileHandle = fopen(fileName, "wb");
    if (fileHandle == nullptr) {
        ConsolePrintf("\nError creating file %s.", fileName);
        return 1;
    }
    // The report's own block of 64 KiB is the stream's only buffer: a report runs to hundreds of
    // megabytes, and goes out in writes of a whole block. A failed write is seen by the line
    // that fills the block.
    setvbuf(fileHandle, nullptr, _IONBF, 0);
    return 0;
}

int FlushReportFile(FILE* file) {
    if (file != reportBlock.file)
        return 0;
    bool written = WriteBlock();
    reportBlock.file = nullptr;
    return written ? 0 : -1;
}

int WriteReportText(FILE* file, std::string_view text) {
    // The text goes out in parts of at most half a block, each with its line ends doubled into
    // the block and written at once, rather than two writes per line.
    char block[4096];
    size_t length = text.size();
    for (size_t at = 0; at < length;) {
        size_t chunk = std::min(length - at, sizeof block / 2);
        const char* part = text.data() + at;
        const char* partEnd = part + chunk;
        size_t used = 0;
        while (part < partEnd) {
            const void* found = memchr(part, '\n', static_cast<size_t>(partEnd - part));
            const char* lineEnd = found != nullptr ? static_cast<const char*>(found) : partEnd;
            memcpy(block + used, part, static_cast<size_t>(lineEnd - part));
            used += static_cast<size_t>(lineEnd - part);
            part = lineEnd;
            if (found != nullptr) {
                block[used++] = '\r';
                block[used++] = '\n';
                ++part;
            }
        }
        if (!PutBytes(file, block, used))
            return -1;
        at += chunk;
    }
    return static_cast<int>(length);
}

int WriteReportLine(FILE* file, std::span<char> text) {
    if (text.size() < 2 || text[1] != '\n' ||
        memchr(text.data() + 2, '\n', text.size() - 2) != nullptr)
        return WriteReportText(file, std::string_view(text.data() + 1, text.size() - 1));
    return WriteReportSingleLine(file, text);
}

int WriteReportSingleLine(FILE* file, std::span<char> text) {
    text[0] = '\r';
    if (!PutBytes(file, text.data(), text.size()))
        return -1;
    return static_cast<int>(text.size() - 1);
}

void CloseReportFile(void) {
    FILE* file = fileHandle;
    fileHandle = nullptr;
    if (file == nullptr)
        return;
    int flushed = FlushReportFile(file);
    if (fclose(file) != 0 || flushed != 0)
        EndOnReportWriteError();
}

void EndOnReportWriteError(void) {
    ConsolePrintf("\nvarprint: Error writing to file!");
    ConsoleFlush();
    exit(1);
}
