/*
 * Checks the screen used for output that is not a terminal, writing to a temporary file that
 * Output reads back. Text passes through unchanged and colours write nothing, while a cursor is
 * still tracked so that callers can ask for X and Y. A move or a clear adds at most one line
 * break, and only if the current text line has something in it.
 */
#include "console/plain_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using treescan::console::PlainScreen;

class PlainScreenTest : public ::testing::Test {
  protected:
    void TearDown() override { std::fclose(file_); }
    std::string Output() {
        std::fflush(file_);
        std::string text;
        // A stream open for both directions needs a flush or a reposition between writing and
        // reading.
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }
    std::FILE* file_ = std::tmpfile();
    // Members are initialised in the order of declaration, so file_ has to stand before screen_.
    PlainScreen screen_{file_};
};

TEST_F(PlainScreenTest, WritesTextAsItIsAndNothingElse) {
    screen_.SetForeground(0);
    screen_.SetBackground(7);
    screen_.Clear();
    screen_.ClearToEndOfRow();
    screen_.Write("a\fb\x1b");
    screen_.SetAttribute(0x07);
    EXPECT_EQ(Output(), "a\fb\x1b");
    EXPECT_EQ(screen_.Attribute(), 0x07);
}

TEST_F(PlainScreenTest, FollowsTheCursorThroughTheText) {
    screen_.GotoXY(1, 22);
    screen_.Write("Option: 5");
    EXPECT_EQ(screen_.X(), 10);
    EXPECT_EQ(screen_.Y(), 22);
    screen_.Write("\nx");
    EXPECT_EQ(screen_.X(), 2);
    EXPECT_EQ(screen_.Y(), 23);
}

TEST_F(PlainScreenTest, AMoveThatCannotGoForwardStartsANewLine) {
    screen_.Write("Option: 7");
    screen_.GotoXY(1, 1); // same row, but back to column 1
    screen_.Write("Option: ");
    screen_.GotoXY(20, 1); // forward on the row: nothing to write
    screen_.Write("x");
    screen_.GotoXY(1, 9); // another row
    screen_.Write("row 9\n");
    screen_.GotoXY(1, 19); // another row, but the text line is empty
    screen_.Write("row 19");
    // The open line "row 19" is ended by this call. In the first test nothing had been written
    // yet, and Clear added nothing.
    screen_.Clear();
    EXPECT_EQ(Output(), "Option: 7\nOption: x\nrow 9\nrow 19\n");
    EXPECT_EQ(screen_.X(), 1);
    EXPECT_EQ(screen_.Y(), 1);
}

TEST_F(PlainScreenTest, ProgressDotsRestartingInColumn10) {
    // What the object header does with each object while the report goes to a file.
    screen_.GotoXY(1, 22);
    for (int object = 0; object < 150; ++object) {
        // 69 dots from column 1 bring the cursor to column 70. Going back to column 10 starts a
        // new line, which gets 60 dots until column 70 again. The remaining 21 end in column 31.
        // The file gets no padding for columns 1 to 9.
        if (screen_.X() == 70) {
            screen_.GotoXY(10, screen_.Y());
            screen_.ClearToEndOfRow();
        }
        screen_.Write(".");
    }
    EXPECT_EQ(Output(),
              std::string(69, '.') + "\n" + std::string(60, '.') + "\n" + std::string(21, '.'));
    EXPECT_EQ(screen_.X(), 31);
    EXPECT_EQ(screen_.Y(), 22);
}

} // namespace
