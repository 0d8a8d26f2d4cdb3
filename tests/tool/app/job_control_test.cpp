// The program on a terminal of an interactive shell with job control: stopped with Ctrl-Z and
// brought back with fg, it takes the terminal again (keys one by one, no echo by the terminal)
// and draws its screen again as it was.
#include "support/tmux_pane.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

using treescan::testing::FixturePath;
using treescan::testing::MakeTempDir;
using treescan::testing::ReadFile;
using treescan::testing::TmuxPane;

class JobControl : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxPane::Available() || std::system("command -v bash > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "tmux or bash is not installed";
        // The job: the program between two notes of the terminal's modes; then its exit code.
        std::ofstream(directory_ + "/run.sh")
            << "cd '" << directory_ << "' || exit 1\n"
            << "stty -g > before\n"
            << "DS_DIRECTORY='" << FixturePath("app/small_tree.yaml") << "' TZ=EST5EDT '"
            << TREESCAN_BINARY << "'\n"
            << "echo $? > exit\n"
            << "stty -g > after\n"
            << "echo job ended\n";
        pane_ = std::make_unique<TmuxPane>("HISTFILE= PS1='shell$ ' bash --norc --noprofile -i");
    }
    void TearDown() override {
        pane_.reset();
        for (const char* name : {"before", "after", "exit", "run.sh"})
            std::remove((directory_ + "/" + name).c_str());
        std::remove(directory_.c_str());
    }

    // The terminal's modes, read from its device.
    struct termios PaneModes() {
        struct termios modes {};
        int fd = open(pane_->Format("#{pane_tty}").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(tcgetattr(fd, &modes), 0);
        close(fd);
        return modes;
    }

    std::string Cursor() { return pane_->Format("#{cursor_x},#{cursor_y}"); }

    std::string directory_ = MakeTempDir();
    std::unique_ptr<TmuxPane> pane_;
};

TEST_F(JobControl, AfterCtrlZAndFgKeysComeAtOnceOnTheRedrawnScreen) {
    ASSERT_TRUE(pane_->WaitFor("shell$")) << pane_->Shown();
    pane_->Keys("'sh " + directory_ + "/run.sh' Enter");
    ASSERT_TRUE(pane_->WaitFor("Option:")) << pane_->Shown();
    pane_->Keys("2");
    ASSERT_TRUE(pane_->WaitFor("hex dump    :  TRUE")) << pane_->Shown();
    const std::string screen = pane_->Shown();
    ASSERT_NE(screen.find("login scripts            :  TRUE"), std::string::npos) << screen;
    const std::string cursor = Cursor();

    pane_->Keys("C-z");
    ASSERT_TRUE(pane_->WaitFor("Stopped")) << pane_->Shown();
    ASSERT_TRUE(pane_->WaitFor("shell$")) << pane_->Shown();
    pane_->Keys("fg Enter");
    EXPECT_TRUE(pane_->WaitUntil([&screen](const std::string& shown) { return shown == screen; }))
        << pane_->Shown();
    EXPECT_EQ(Cursor(), cursor);
    struct termios modes = PaneModes();
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO), 0u) << "the terminal is in line mode or echoes";

    pane_->Keys("3"); // no Enter: taken as it is pressed
    EXPECT_TRUE(pane_->WaitFor("login scripts            :  FALSE")) << pane_->Shown();
    pane_->Keys("q");
    ASSERT_TRUE(pane_->WaitFor("job ended")) << pane_->Shown();
    EXPECT_EQ(ReadFile(directory_ + "/exit"), "0\n");
    const std::string before = ReadFile(directory_ + "/before");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(ReadFile(directory_ + "/after"), before);
}

} // namespace
