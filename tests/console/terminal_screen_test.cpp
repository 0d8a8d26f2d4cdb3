/*
 * Checks the exact bytes a TerminalScreen sends and the cursor, attribute and size it reports. In
 * the fixture the screen writes to a temporary file, and Sent() returns the bytes added since its
 * previous call, so a bare Sent() drops the output of the setup steps. The file-backed tests
 * expect a screen of 80 columns and 25 rows. The size test opens a pseudo-terminal instead,
 * because a plain file has no window size to ask for.
 */
#include "console/terminal_screen.h"
#include "platform/console.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using treescan::console::TerminalScreen;

class TerminalScreenTest : public ::testing::Test {
  protected:
    void TearDown() override { std::fclose(file_); }
    // What was sent since the last call.
    std::string Sent() {
        // The flush is needed before the same stream changes from writing to reading.
        std::fflush(file_);
        std::string text;
        std::fseek(file_, static_cast<long>(read_), SEEK_SET);
        // Reading stops at end of file, where C allows writing to follow without another seek, so
        // the next screen call appends.
        for (int c; (c = std::fgetc(file_)) != EOF;)
            text += static_cast<char>(c);
        read_ += text.size();
        return text;
    }
    // Must stay above screen_: members are initialised in order of declaration, and screen_ is
    // built from this pointer.
    std::FILE* file_ = std::tmpfile();
    size_t read_ = 0;
    TerminalScreen screen_{file_};
};

TEST_F(TerminalScreenTest, CursorAndClearing) {
    screen_.Clear();
    EXPECT_EQ(Sent(), "\x1b[H\x1b[2J");
    // GotoXY takes the column first, while the escape sequence has the row first: (1, 22) becomes
    // 22;1.
    screen_.GotoXY(1, 22);
    EXPECT_EQ(Sent(), "\x1b[22;1H");
    screen_.ClearToEndOfRow();
    EXPECT_EQ(Sent(), "\x1b[K");
    screen_.GotoXY(200, 0); // kept on the screen
    EXPECT_EQ(Sent(), "\x1b[1;80H");
}

TEST_F(TerminalScreenTest, TextModeColoursMapToAnsiColours) {
    struct Case {
        int color;
        const char* foreground;
        const char* background;
    };
    // Red and blue trade places between the two numberings: 9 becomes 94 and 12 becomes 91. The
    // bright half uses the 90 and 100 ranges instead of 30 and 40.
    const Case cases[] = {
        {BLACK, "\x1b[30m", "\x1b[40m"},     {BLUE, "\x1b[34m", "\x1b[44m"},
        {GREEN, "\x1b[32m", "\x1b[42m"},     {CYAN, "\x1b[36m", "\x1b[46m"},
        {RED, "\x1b[31m", "\x1b[41m"},       {MAGENTA, "\x1b[35m", "\x1b[45m"},
        {BROWN, "\x1b[33m", "\x1b[43m"},     {LIGHTGRAY, "\x1b[37m", "\x1b[47m"},
        {DARKGRAY, "\x1b[90m", "\x1b[100m"}, {9, "\x1b[94m", "\x1b[104m"},
        {12, "\x1b[91m", "\x1b[101m"},       {WHITE, "\x1b[97m", "\x1b[107m"},
    };
    for (const Case& c : cases) {
        screen_.SetForeground(c.color);
        EXPECT_EQ(Sent(), c.foreground) << c.color;
        screen_.SetBackground(c.color);
        EXPECT_EQ(Sent(), c.background) << c.color;
    }
}

TEST_F(TerminalScreenTest, TheNormalAttributeIsTheTerminalsDefault) {
    EXPECT_EQ(screen_.Attribute(), screen_.NormalAttribute());
    screen_.SetForeground(BLACK);
    screen_.SetBackground(LIGHTGRAY);
    // The background is the high four bits and the foreground the low four: 7 and 0 give 0x70.
    EXPECT_EQ(screen_.Attribute(), 0x70);
    Sent();
    screen_.SetAttribute(0x1E);
    // 0x1E is background 1 (44) and foreground 14 (93). The leading 0 resets what was set before.
    EXPECT_EQ(Sent(), "\x1b[0;93;44m");
    screen_.SetAttribute(screen_.NormalAttribute());
    // No colour codes follow the reset, so the terminal's own colours show.
    EXPECT_EQ(Sent(), "\x1b[0m");
}

TEST_F(TerminalScreenTest, TextCannotSteerTheTerminal) {
    screen_.Write("a\x1b]0;title\a\x1b[2Jb\x7f\x01\tc\n");
    // ESC, DEL and 0x01 each become '?', which leaves the sequences as plain text. Bell and tab
    // pass through, and the newline gains a carriage return.
    EXPECT_EQ(Sent(), "a?]0;title\a?[2Jb??\tc\r\n");
}

TEST_F(TerminalScreenTest, FollowsTheCursor) {
    screen_.Clear();
    screen_.Write("\nTREESCAN 1.00  Jan 25 1994\n\n");
    EXPECT_EQ(screen_.X(), 1);
    // Clear leaves the cursor on row 1, and the three newlines take it to row 4.
    EXPECT_EQ(screen_.Y(), 4);
    screen_.GotoXY(1, 22);
    screen_.Write("Option: ");
    EXPECT_EQ(screen_.X(), 9);
    screen_.Write("\xc3\xa4\xe2\x82\xac"); // two characters in UTF-8
    // Five bytes but two columns: 9 becomes 11.
    EXPECT_EQ(screen_.X(), 11);
    screen_.GotoXY(1, 25);
    screen_.Write("\nscrolled");
    // A newline on the bottom row scrolls, so the row number stays.
    EXPECT_EQ(screen_.Y(), 25);
}

TEST_F(TerminalScreenTest, FinishingStartsAFreshLine) {
    screen_.GotoXY(1, 24);
    Sent();
    screen_.Finish();
    // In column 1 the line is already fresh, so nothing is sent.
    EXPECT_EQ(Sent(), "");
    screen_.Write("Total objects      3");
    Sent();
    screen_.Finish();
    EXPECT_EQ(Sent(), "\r\n");
}

TEST_F(TerminalScreenTest, RedrawingShowsEveryCellAgainThenPutsBackCursorAndAttribute) {
    screen_.Clear();
    screen_.GotoXY(1, 2);
    screen_.SetAttribute(0x70);
    screen_.Write("ab\xc3\xa4"); // the last character in UTF-8
    screen_.SetAttribute(screen_.NormalAttribute());
    screen_.Write("c");
    screen_.GotoXY(80, 25);
    // Filling the last cell must not scroll: row 2 is still expected in its place below.
    screen_.Write("z");
    screen_.GotoXY(1, 3);
    screen_.Write("gone");
    screen_.GotoXY(1, 3);
    // The erased word must come back as blanks, which the blank row 3 below checks.
    screen_.ClearToEndOfRow();
    screen_.GotoXY(5, 2);
    screen_.SetForeground(RED);
    Sent();

    screen_.Redraw();
    const std::string drawn = Sent();
    const std::string blankRow(80, ' ');
    EXPECT_THAT(drawn, StartsWith("\x1b[1;1H\x1b[0m" + blankRow + "\x1b[2;1H"));
    // The attribute is sent only where it changes: before "ab", before "c", and not again for row
    // 3. Four characters and 76 spaces fill the 80 columns.
    EXPECT_THAT(drawn, HasSubstr("\x1b[2;1H\x1b[0;30;47mab\xc3\xa4\x1b[0mc" + std::string(76, ' ') +
                                 "\x1b[3;1H" + blankRow + "\x1b[4;1H"));
    // Setting only the foreground leaves the normal attribute, so both colours are sent: 31 on 40.
    EXPECT_THAT(drawn, EndsWith("\x1b[25;1H" + std::string(79, ' ') + "z\x1b[0;31;40m\x1b[2;5H"));
}

TEST(TerminalScreenSize, FollowsTheTerminalsOwnSize) {
    int master = -1;
    int slave = -1;
    struct winsize size {};
    size.ws_col = 132;
    size.ws_row = 43;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    std::FILE* out = fdopen(slave, "w");
    ASSERT_NE(out, nullptr);
    {
        // The inner block destroys the screen before its stream is closed.
        TerminalScreen screen(out);
        EXPECT_EQ(screen.Width(), 132);
        EXPECT_EQ(screen.Height(), 43);
        screen.GotoXY(1, 40);
        screen.Write(std::string(100, '.'));
        EXPECT_EQ(screen.X(), 101); // no wrap at column 80
        screen.GotoXY(1, 43);
        screen.Write("\n");
        EXPECT_EQ(screen.Y(), 43); // the bottom row is row 43, not row 25
    }
    // Closes slave too, which fdopen took over; only master is left to close.
    std::fclose(out);
    close(master);
}

} // namespace
