// Keys fed as a stream of bytes (the in-memory screen's keys follow the rules of a pipe).
#include "console/memory_screen.h"
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using treescan::console::MemoryScreen;
using treescan::console::UseMemoryScreen;

class ConsoleKeys : public ::testing::Test {
  protected:
    // Can be called several times in a test; each call starts with a fresh screen and just these
    // keys. The console functions get a plain pointer while the fixture owns the screen, so
    // TearDown unhooks it before screen_ is destroyed.
    void Use(const std::string& keys) {
        screen_ = std::make_unique<MemoryScreen>(keys);
        UseMemoryScreen(screen_.get());
    }
    void TearDown() override { UseMemoryScreen(nullptr); }

    std::string Line(size_t size = 80) {
        // The filler shows a missing terminator: without a NUL, find returns npos and the #
        // characters come back with the line.
        std::string buffer(size, '#');
        // The result is kept aside because an empty line and the end of the input both give an
        // empty text.
        lastLineRead_ = ConsoleReadLine(buffer.data(), buffer.size());
        return buffer.substr(0, buffer.find('\0'));
    }

    std::unique_ptr<MemoryScreen> screen_;
    bool lastLineRead_ = false;
};

TEST_F(ConsoleKeys, LineEndAfterAKeyGoesWithTheKey) {
    // The key comes with and without a line end of its own, as \n and as \r\n, and all four inputs
    // must read the same.
    for (const char* keys : {"5\nname\nC", "5name\nC", "5\r\nname\r\nC", "5name\r\nC"}) {
        Use(keys);
        EXPECT_EQ(ConsoleGetKeyEcho(), '5') << keys;
        EXPECT_EQ(Line(), "name") << keys;
        EXPECT_EQ(ConsoleGetKeyEcho(), 'C') << keys;
        EXPECT_EQ(ConsoleGetKeyEcho(), CONSOLE_END_OF_INPUT) << keys;
    }
}

TEST_F(ConsoleKeys, OnlyOneLineEndGoesWithAKey) {
    Use("5\n\nC\n\n7");
    EXPECT_EQ(ConsoleGetKeyEcho(), '5');
    EXPECT_EQ(Line(), ""); // the second line end ends an empty line
    EXPECT_TRUE(lastLineRead_);
    EXPECT_EQ(ConsoleGetKeyEcho(), 'C');
    // The first \n after C went with C, so the second is a key of its own.
    EXPECT_EQ(ConsoleGetKeyEcho(), '\n');
    EXPECT_EQ(ConsoleGetKeyEcho(), '7');
}

TEST_F(ConsoleKeys, ACarriageReturnAloneIsAKey) {
    Use("a\rb");
    EXPECT_EQ(ConsoleGetKeyEcho(), 'a');
    EXPECT_EQ(ConsoleGetKeyEcho(), '\r');
    EXPECT_EQ(ConsoleGetKeyEcho(), 'b');
}

TEST_F(ConsoleKeys, KeysAreEchoedWhereTheCursorIs) {
    Use("x\n");
    ConsoleGotoXY(1, 22);
    ConsolePrintf("Option: ");
    EXPECT_EQ(ConsoleGetKeyEcho(), 'x');
    EXPECT_EQ(screen_->Row(22).substr(0, 10), "Option: x ");
    // The prompt fills columns 1 to 8 and the echoed x column 9, which leaves the cursor in column
    // 10.
    EXPECT_EQ(ConsoleWhereX(), 10);
}

TEST_F(ConsoleKeys, ALineKeepsAtMostSizeMinusOneCharactersAndDropsTheRest) {
    Use(std::string(100, 'a') + "\nnext\n");
    // Of the 100 characters 79 fit before the NUL. The other 21 are read up to the line end, or
    // they would turn up at the start of the next line.
    EXPECT_EQ(Line(80), std::string(79, 'a'));
    EXPECT_EQ(Line(80), "next");
    Use("abc\n");
    // A buffer of one byte has room for the NUL alone, yet the line is consumed and counts as
    // read.
    EXPECT_EQ(Line(1), "");
    EXPECT_TRUE(lastLineRead_);
}

TEST_F(ConsoleKeys, ALineIsEchoedWithItsLineBreak) {
    Use("name\n");
    ConsoleGotoXY(1, 22);
    ConsolePrintf("File Name: ");
    Line();
    EXPECT_EQ(screen_->Row(22).substr(0, 16), "File Name: name ");
    EXPECT_EQ(ConsoleWhereY(), 23);
    EXPECT_EQ(ConsoleWhereX(), 1);
}

TEST_F(ConsoleKeys, LineEndsAreNotPartOfTheLineButOtherTextIs) {
    Use("  spaced name \r\nx\ry\n");
    EXPECT_EQ(Line(), "  spaced name ");
    // Only a \r directly before the \n belongs to the line end; this one stays in the text.
    EXPECT_EQ(Line(), "x\ry");
}

TEST_F(ConsoleKeys, TheEndOfTheInput) {
    Use("par");
    EXPECT_EQ(Line(), "par"); // a last line without its end comes whole
    EXPECT_TRUE(lastLineRead_);
    EXPECT_EQ(Line(), "");
    EXPECT_FALSE(lastLineRead_);
    EXPECT_EQ(ConsoleGetKeyEcho(), CONSOLE_END_OF_INPUT);
    EXPECT_EQ(ConsoleGetKeyEcho(), CONSOLE_END_OF_INPUT);
    EXPECT_TRUE(ConsoleKeyWaiting()); // so a wait for a key ends
}

TEST_F(ConsoleKeys, AWaitingKeyIsNotTaken) {
    Use("k");
    EXPECT_TRUE(ConsoleKeyWaiting());
    EXPECT_TRUE(ConsoleKeyWaiting());
    EXPECT_EQ(ConsoleGetKeyEcho(), 'k');
}

TEST_F(ConsoleKeys, PrintfIsNotCut) {
    Use("");
    std::string longText(3000, 'z');
    // The 3000 characters and the two brackets.
    EXPECT_EQ(ConsolePrintf("<%s>", longText.c_str()), 3002);
    // 3002 characters need 38 rows of 80, more than the screen has, so the check uses everything
    // written and not the rows still visible.
    EXPECT_EQ(screen_->Written(), "<" + longText + ">");
}

TEST_F(ConsoleKeys, TextInfoDescribesTheScreen) {
    Use("");
    screen_->SetAttribute(0x1E);
    UseMemoryScreen(screen_.get()); // the attribute in force now is the normal one
    ConsoleTextColor(LIGHTGRAY);
    ConsoleTextBackground(BLUE);
    ConsoleGotoXY(7, 9);
    ConsoleTextInfo info{};
    ConsoleGetTextInfo(&info);
    // The background is in the upper four bits and the foreground in the lower: BLUE is 1 and
    // LIGHTGRAY 7, hence 0x17.
    EXPECT_EQ(info.attribute, 0x17);
    EXPECT_EQ(info.normAttribute, 0x1E);
    EXPECT_EQ(info.screenWidth, 80);
    EXPECT_EQ(info.screenHeight, 25);
    EXPECT_EQ(info.curX, 7);
    EXPECT_EQ(info.curY, 9);
    ConsoleTextAttr(info.normAttribute);
    EXPECT_EQ(screen_->CurrentAttribute(), 0x1E);
}

} // namespace
