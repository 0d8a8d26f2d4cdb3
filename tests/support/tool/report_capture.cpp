/*
 * Points the global report settings at a temporary file for as long as the object lives, and reads
 * that file back on demand. Text builds on Raw, which leaves the file ready for more output, so
 * both can be called between writes.
 */
#include "support/tool/report_capture.h"

#include "tool/report/report_file.h"
#include "tool/report/run_settings.h"

#include <cstdio>

namespace treescan::testing {

ReportCapture::ReportCapture()
    : file_(std::tmpfile()), savedPrintToFile_(printToFile), savedHandle_(fileHandle) {
    printToFile = 1;
    fileHandle = static_cast<FILE*>(file_);
}

ReportCapture::~ReportCapture() {
    printToFile = savedPrintToFile_;
    fileHandle = static_cast<FILE*>(savedHandle_);
    if (file_ != nullptr) {
        FlushReportFile(static_cast<FILE*>(file_)); // the report's block holds none of it after
        std::fclose(static_cast<FILE*>(file_));
    }
}

std::string ReportCapture::Raw() const {
    FILE* file = static_cast<FILE*>(file_);
    std::string text;
    if (file == nullptr)
        return text;
    // Two buffers lie before the file: the report's own block, then the stream's. They are emptied
    // in that order.
    FlushReportFile(file);
    std::fflush(file);
    long end = std::ftell(file);
    std::rewind(file);
    text.resize(end > 0 ? static_cast<size_t>(end) : 0);
    size_t got = std::fread(text.data(), 1, text.size(), file);
    text.resize(got);
    // Back to the end, so that the next output is appended.
    std::fseek(file, 0, SEEK_END);
    return text;
}

std::string ReportCapture::Text() const {
    std::string raw = Raw();
    std::string text;
    text.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        text += raw[i];
    }
    return text;
}

} // namespace treescan::testing
