#include "tool/report/report_output.h"

#include "platform/console.h"
#include "tool/report/report_file.h"
#include "tool/report/run_settings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kFormatBufferSize = 1024;
constexpr size_t kLineWidth = 80;

} // namespace

int varprint(const char* format, ...) {
    char buffer[kFormatBufferSize];
    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length < 0)
        buffer[0] = '\0';

    return PrintText(buffer);
}

int PrintText(const char* text) {
    if (printToFile == 1) {
        int written = WriteReportText(fileHandle, text);
        if (written == -1)
            EndOnReportWriteError();
        return written;
    }
    return ConsoleWrite(text, strlen(text));
}

void PrintCentered(const char* source) {
    char margin[kLineWidth];
    size_t width = strlen(source);
    size_t spaces = width < kLineWidth ? kLineWidth / 2 - width / 2 : 0;
    memset(margin, ' ', spaces);
    margin[spaces] = '\0';
    varprint("\n%s%s", margin, source);
}
