#include "tool/report/report_file.h"

#include "support/named_case.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

using treescan::testing::CaseName;
using treescan::testing::NamedCase;

// What write puts into a new file, with write's result checked against expected.
std::string WrittenBy(const std::function<int(std::FILE*)>& write, int expected) {
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    if (file == nullptr)
        return "";
    EXPECT_EQ(write(file), expected);
    EXPECT_EQ(FlushReportFile(file), 0);
    std::rewind(file);
    std::string written;
    char chunk[512];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        written.append(chunk, got);
    std::fclose(file);
    return written;
}

std::string WrittenThrough(const std::string& text) {
    return WrittenBy([&](std::FILE* file) { return WriteReportText(file, text); },
                     static_cast<int>(text.size()));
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

// A line with a byte of room before it: written in place when its only line end leads it,
// through WriteReportText otherwise; the report bytes are the same either way.
struct LineCase : NamedCase {
    std::string line; // after the room
    bool single;      // its only line end leads it
};

class ReportLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReportLine, WritesWhatWriteReportTextWrites) {
    const std::string& line = GetParam().line;
    std::string text = "#" + line;
    std::string written =
        WrittenBy([&](std::FILE* file) { return WriteReportLine(file, std::span<char>(text)); },
                  static_cast<int>(line.size()));
    EXPECT_EQ(written, WrittenThrough(line));
    if (GetParam().single) {
        text = "#" + line;
        EXPECT_EQ(
            WrittenBy(
                [&](std::FILE* file) { return WriteReportSingleLine(file, std::span<char>(text)); },
                static_cast<int>(line.size())),
            written);
    }
}

const LineCase kLineCases[] = {
    {{"led_by_its_line_end"}, "\n(09 Sv------)  CN", true},
    {{"line_end_alone"}, "\n", true},
    {{"room_alone"}, "", false},
    {{"no_line_end"}, "(09)  CN", false},
    {{"line_end_not_first"}, "x\n", false},
    {{"second_line_end"}, "\nab\ncd", false},
    {{"line_end_last_too"}, "\nab\n", false},
};
INSTANTIATE_TEST_SUITE_P(Lines, ReportLine, ::testing::ValuesIn(kLineCases), CaseName());

// A failed write is seen by the write that fills the block, or by the flush of what is left.
TEST(ReportFile, AFailedWriteIsMinusOne) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    std::setvbuf(full, nullptr, _IONBF, 0);
    for (std::string text : {"#\nline", "#\nab\ncd"}) {
        EXPECT_EQ(WriteReportLine(full, std::span<char>(text)), static_cast<int>(text.size() - 1))
            << text;
        EXPECT_EQ(FlushReportFile(full), -1) << text;
    }
    std::string line = "#\nline";
    EXPECT_EQ(WriteReportSingleLine(full, std::span<char>(line)), 5);
    EXPECT_EQ(FlushReportFile(full), -1);
    EXPECT_EQ(FlushReportFile(full), 0); // nothing held any more

    // Lines that fill the block: the one that fills it finds the write failed.
    int result = 0;
    int lines = 0;
    while (result != -1 && lines < 100000) {
        line = "#\nline";
        result = WriteReportSingleLine(full, std::span<char>(line));
        ++lines;
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(lines, 64 * 1024 / 6 + 1);
    EXPECT_EQ(FlushReportFile(full), 0); // the failed block was dropped
    std::fclose(full);
}

// A line longer than the block goes out whole and in order after what the block held.
TEST(ReportFile, LinesLongerThanTheBlockKeepTheirOrder) {
    std::string longLine(100 * 1024, 'x');
    std::string written = WrittenBy(
        [&](std::FILE* file) {
            std::string first = "#\nfirst";
            std::string second = "#\n" + longLine;
            std::string third = "#\nthird";
            return WriteReportSingleLine(file, std::span<char>(first)) +
                   WriteReportSingleLine(file, std::span<char>(second)) +
                   WriteReportSingleLine(file, std::span<char>(third));
        },
        static_cast<int>(6 + 1 + longLine.size() + 6));
    EXPECT_EQ(written, "\r\nfirst\r\n" + longLine + "\r\nthird");
}

} // namespace
