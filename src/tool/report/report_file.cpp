#include "tool/report/report_file.h"

#include "platform/console.h"
#include "tool/report/run_settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
// stdio's block for the report file; one report file is open at a time.
char reportFileBlock[64 * 1024];
} // namespace

int CreateReportFile(void) {
    // Binary, so that the line ends are exactly the "\r\n" written for each "\n".
    fileHandle = fopen(fileName, "wb");
    if (fileHandle == nullptr) {
        ConsolePrintf("\nError creating file %s.", fileName);
        return 1;
    }
    // A report runs to hundreds of megabytes: writing it in blocks of 64 KiB rather than stdio's
    // default of one page takes a sixteenth of the system calls. A failed write is still seen
    // by the fwrite of the line that fills the block.
    setvbuf(fileHandle, reportFileBlock, _IOFBF, sizeof reportFileBlock);
    return 0;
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
        if (fwrite(block, 1, used, file) != used)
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
    if (fwrite(text.data(), 1, text.size(), file) != text.size())
        return -1;
    return static_cast<int>(text.size() - 1);
}

void CloseReportFile(void) {
    FILE* file = fileHandle;
    fileHandle = nullptr;
    if (file != nullptr && fclose(file) != 0)
        EndOnReportWriteError();
}

void EndOnReportWriteError(void) {
    ConsolePrintf("\nvarprint: Error writing to file!");
    ConsoleFlush();
    exit(1);
}
