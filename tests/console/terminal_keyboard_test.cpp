/*
 * Checks key and line input from a real terminal device, using a pseudo terminal whose master side
 * plays the typist. TerminalKeyboard reads the slave side and echoes through echo_, which draws on
 * a MemoryScreen, so each test can compare both the keys returned and what the user would see.
 * SetUp must switch the terminal to key mode before the keyboard is created.
 */
#include "console/memory_backend.h"
#include "console/memory_screen.h"
#include "console/terminal_keyboard.h"
#include "platform/console.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

using treescan::console::MemoryBackend;
using treescan::console::MemoryScreen;
using treescan::console::TerminalKeyboard;

// A pseudo terminal in key mode; the test types into its master side.
class TerminalKeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        struct termios modes;
        ASSERT_EQ(tcgetattr(slave_, &modes), 0);
        // Without ICANON bytes arrive at once and not line by line, and backspace reaches the
        // reader as a key. Without ECHO the terminal shows nothing itself, so characters are not
        // displayed twice.
        modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
        // A read waits for at least one byte, without a time limit.
        modes.c_cc[VMIN] = 1;
        modes.c_cc[VTIME] = 0;
        ASSERT_EQ(tcsetattr(slave_, TCSANOW, &modes), 0);
        keyboard_ = std::make_unique<TerminalKeyboard>(slave_);
    }
    void TearDown() override {
        // The keyboard goes first, while its descriptor is still open.
        keyboard_.reset();
        close(slave_);
        close(master_);
    }
    void Type(const std::string& keys) {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    std::string Line(size_t size = 80) {
        std::string buffer(size, '#');
        keyboard_->ReadLine(std::span<char>(buffer.data(), buffer.size()), echo_);
        return buffer.substr(0, buffer.find('\0'));
    }

    int master_ = -1;
    int slave_ = -1;
    std::unique_ptr<TerminalKeyboard> keyboard_;
    MemoryScreen screen_;
    // Refers to screen_, which therefore has to be declared before it.
    MemoryBackend echo_{screen_};
};

TEST_F(TerminalKeyboardTest, KeysComeOneByOneAndAreEchoed) {
    Type("5q");
    EXPECT_TRUE(keyboard_->KeyWaiting(echo_));
    EXPECT_EQ(keyboard_->GetKeyEcho(echo_), '5');
    EXPECT_EQ(keyboard_->GetKeyEcho(echo_), 'q');
    EXPECT_EQ(screen_.Row(1).substr(0, 3), "5q ");
    EXPECT_FALSE(keyboard_->KeyWaiting(echo_)); // nothing typed: it waits briefly, then says so
}

TEST_F(TerminalKeyboardTest, ACursorKeyIsOneKeyWithoutEcho) {
    Type("\x1b[A"
         "1");
    // The rest of the sequence, [A, is swallowed with the escape; otherwise the next key would be
    // the bracket.
    EXPECT_EQ(keyboard_->GetKeyEcho(echo_), 0x1B);
    EXPECT_EQ(keyboard_->GetKeyEcho(echo_), '1');
    EXPECT_EQ(screen_.Row(1).substr(0, 2), "1 ");
}

TEST_F(TerminalKeyboardTest, BackspaceTakesBackTheLastCharacter) {
    // Both 0x7F and \b erase. abc shrinks to a, x is added, two more erasures empty the line, and
    // y is what remains.
    Type("abc\x7f\x7fx\b\by\n");
    EXPECT_EQ(Line(), "y");
    EXPECT_EQ(screen_.Row(1).substr(0, 3), "y  ");
    EXPECT_EQ(screen_.Y(), 2); // the line end is echoed
}

TEST_F(TerminalKeyboardTest, BackspaceErasesAcrossAWrappedRow) {
    // a and b fill columns 79 and 80, and c wraps to row 11. The erasures have to clear c there
    // and then return to column 80 of row 10, where Z takes the place of b.
    echo_.GotoXY(79, 10);
    Type("abc\x7f\x7fZ\r");
    EXPECT_EQ(Line(), "aZ");
    EXPECT_EQ(screen_.Row(10).substr(78), "aZ");
    EXPECT_EQ(screen_.Row(11).substr(0, 1), " ");
}

TEST_F(TerminalKeyboardTest, ControlAndCursorKeysDoNotEnterALine) {
    // Both forms of escape sequence are covered, ESC [ and ESC O, and no byte of them may end up
    // in the text.
    Type("a\x01\x1b[Db\x1bOPc\n");
    EXPECT_EQ(Line(), "abc");
}

TEST_F(TerminalKeyboardTest, CharactersBeyondTheRoomAreDropped) {
    // Four bytes hold three characters and the NUL, so d, e and f are dropped without echo. The
    // backspace then removes c, the last character kept, and Z fits again.
    Type("abcdef\x7fZ\n");
    EXPECT_EQ(Line(4), "abZ");
    EXPECT_EQ(screen_.Row(1).substr(0, 4), "abZ ");
}

TEST_F(TerminalKeyboardTest, AHangUpEndsTheInput) {
    Type("a");
    EXPECT_EQ(keyboard_->GetKeyEcho(echo_), 'a');
    // Closing the master is what a lost terminal looks like to the slave side.
    close(master_);
    master_ = open("/dev/null", O_RDONLY); // keeps TearDown simple
    EXPECT_EQ(Line(), "");
    EXPECT_EQ(keyboard_->GetKeyEcho(echo_), CONSOLE_END_OF_INPUT);
    EXPECT_TRUE(keyboard_->KeyWaiting(echo_));
}

} // namespace
