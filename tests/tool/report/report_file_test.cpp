#include "tool/report/report_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string WrittenThrough(const std::string& text) {
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    if (file == nullptr)
        return "";
    EXPECT_EQ(WriteReportText(file, text.c_str()), static_cast<int>(text.size()));
    std::rewind(file);
    std::string written;
    char chunk[512];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        written.append(chunk, got);
    std::fclose(file);
    return written;
}

TEST(ReportFile, LineEndsBecomeCrLfAcrossLongTexts) {
    // Long enough that the doubled line ends run over more than one write.
    std::string text;
    std::string expected;
    for (int line = 0; line < 1500; ++line) {
        text += "ab\n\n";
        expected += "ab\r\n\r\n";
    }
    text += "end";
    expected += "end";
    EXPECT_EQ(WrittenThrough(text), expected);
    EXPECT_EQ(WrittenThrough(std::string(5000, '\n')), [] {
        std::string crlf;
        for (int i = 0; i < 5000; ++i)
            crlf += "\r\n";
        return crlf;
    }());
}

} // namespace
