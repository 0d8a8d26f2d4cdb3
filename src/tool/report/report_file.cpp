#include "tool/report/report_file.h"

#include "platform/console.h"
#include "tool/report/run_settings.h"

#include <cstdlib>
#include <cstring>

int CreateReportFile(void) {
    // Binary, so that the line ends are exactly the "\r\n" written for each "\n".
    fileHandle = fopen(fileName, "wb");
    if (fileHandle == nullptr) {
        ConsolePrintf("\nError creating file %s.", fileName);
        return 1;
    }
    return 0;
}

int WriteReportText(FILE* file, const char* text) {
    size_t length = strlen(text);
    const char* rest = text;
    while (*rest != '\0') {
        size_t line = strcspn(rest, "\n");
        if (fwrite(rest, 1, line, file) != line)
            return -1;
        rest += line;
        if (*rest == '\n') {
            if (fwrite("\r\n", 1, 2, file) != 2)
                return -1;
            ++rest;
        }
    }
    return static_cast<int>(length);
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
