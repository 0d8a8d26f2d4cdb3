#include "console/memory_screen.h"
#include "support/tool/report_capture.h"
#include "tool/report/report_output.h"

#include "tool/report/report_file.h"
#include "tool/report/run_settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <string>

namespace {

using treescan::console::MemoryScreen;
using treescan::console::UseMemoryScreen;
using treescan::testing::ReportCapture;

class ReportOutput : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetRunSettings();
        UseMemoryScreen(&screen_);
    }
    void TearDown() override {
        UseMemoryScreen(nullptr);
        ResetRunSettings();
    }
    MemoryScreen screen_;
};

TEST_F(ReportOutput, IntoTheFileWithCrLfAndNothingOnTheScreen) {
    ReportCapture report;
    // The result counts the formatted characters, 14 here, and not the 16 bytes that reach the
    // file once both line ends are doubled.
    EXPECT_EQ(varprint("\n%s: %d\n", "Revision", 17), 14);
    varprint("\f\n***");
    EXPECT_EQ(report.Raw(), "\r\nRevision: 17\r\n\f\r\n***");
    EXPECT_EQ(screen_.Written(), "");
}

TEST_F(ReportOutput, ToTheScreenAsItIs) {
    EXPECT_EQ(varprint("\n   last modified: %s", "Tue Jan 25 04:30:00 1994"), 43);
    varprint("\f\n");
    EXPECT_EQ(screen_.Written(), "\n   last modified: Tue Jan 25 04:30:00 1994\f\n");
}

TEST_F(ReportOutput, ALineWithRoomGoesOutWithoutItsRoom) {
    for (auto print : {PrintLineWithRoom, PrintSingleLineWithRoom}) {
        std::string line = "#\n(09 ------)  CN";
        {
            ReportCapture report;
            EXPECT_EQ(print(std::span<char>(line)), 16);
            EXPECT_EQ(report.Raw(), "\r\n(09 ------)  CN");
        }
        printToFile = 0;
        // The print functions take a writable span and may use the room byte, so the line is built
        // afresh before the second call.
        line = "#\n(09 ------)  CN";
        size_t before = screen_.Written().size();
        EXPECT_EQ(print(std::span<char>(line)), 16);
        EXPECT_EQ(screen_.Written().substr(before), "\n(09 ------)  CN");
    }
}

TEST_F(ReportOutput, LongerTextIsCutAt1023Characters) {
    ReportCapture report;
    std::string text(2000, 'v');
    EXPECT_EQ(varprint("%s", text.c_str()), 1023);
    EXPECT_EQ(report.Raw(), std::string(1023, 'v'));

    // The capture is still alive, so the flag must be cleared by hand to send the next text to the
    // screen.
    printToFile = 0;
    varprint("\n%s", text.c_str());
    // The limit covers the whole formatted text: the line end takes one of the 1023 characters and
    // leaves 1022 for the value.
    EXPECT_EQ(screen_.Written(), "\n" + std::string(1022, 'v'));
}

TEST_F(ReportOutput, PrintCenteredMargins) {
    struct Case {
        std::string text;
        // The values follow 40 less half the length, rounded down: 13 characters give 40 - 6 = 34.
        // From 80 characters on the margin stays 0.
        size_t margin; // the text starts in column margin + 1
    };
    const Case cases[] = {
        {"", 40},
        {"x", 40},
        {std::string(12, 'a'), 34},
        {"SUBCONTAINERS", 34},
        {std::string(79, 'b'), 1},
        {std::string(80, 'c'), 0},
        {std::string(300, 'd'), 0},
    };
    for (const Case& c : cases) {
        ReportCapture report;
        PrintCentered(c.text.c_str());
        EXPECT_EQ(report.Text(), "\n" + std::string(c.margin, ' ') + c.text) << c.text.size();
    }
}

// Columns count characters: a UTF-8 text of 14 characters (16 bytes) starts in column 34, as an
// ASCII one of 14 does.
TEST_F(ReportOutput, PrintCenteredCountsCharacters) {
    ReportCapture report;
    const std::string text = "END SCAN OF: \xE5\x96\xB6"; // 営, 14 characters
    PrintCentered(text.c_str());
    EXPECT_EQ(report.Text(), "\n" + std::string(33, ' ') + text);
}

// A text longer than varprint's buffer is cut before a character that would run across its end;
// bytes that begin no valid sequence are cut where they stand.
TEST_F(ReportOutput, VarprintCutsBetweenCharacters) {
    ReportCapture report;
    const std::string sun = "\xE6\x97\xA5";
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += sun;
    varprint("%s", text.c_str());
    EXPECT_EQ(report.Raw(), text.substr(0, 1023));
    std::string latin(1100, '\xE9');
    varprint("%s", latin.c_str());
    EXPECT_EQ(report.Raw(), text.substr(0, 1023) + latin.substr(0, 1023));
    std::string shifted = "x" + text;
    varprint("%s", shifted.c_str());
    EXPECT_EQ(report.Raw(), text.substr(0, 1023) + latin.substr(0, 1023) + shifted.substr(0, 1021));
}

TEST_F(ReportOutput, AFailedWriteEndsTheProgram) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    std::setvbuf(full, nullptr, _IONBF, 0); // the write fails at once, not at a later flush
    printToFile = 1;
    fileHandle = full;
    // The last of the report goes out as the file is closed.
    EXPECT_EXIT(
        {
            varprint("\nLEAF OBJECT: CN=Ann.O=App");
            CloseReportFile();
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            std::string line = "#\n(09 ------)  CN";
            PrintLineWithRoom(std::span<char>(line));
            CloseReportFile();
        },
        ::testing::ExitedWithCode(1), "");
    // Lines that fill the report's block: the one that does not fit ends the program.
    EXPECT_EXIT(
        {
            for (int i = 0; i < 100000; ++i) {
                std::string line = "#\n(09 ------)  CN";
                PrintSingleLineWithRoom(std::span<char>(line));
            }
        },
        ::testing::ExitedWithCode(1), "");
    fileHandle = nullptr;
    std::fclose(full);
}

} // namespace
