// The program on a real terminal: a tmux pane of 80x25, keys sent to it, the pane compared with
// an expected screen, and the terminal's modes compared before and after the run.
#include "support/tmux_pane.h"
#include "support/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using ::testing::HasSubstr;

using treescan::testing::CompareWithExpected;
using treescan::testing::FixturePath;
using treescan::testing::MakeTempDir;
using treescan::testing::ReadFile;
using treescan::testing::TmuxPane;

class TerminalRun : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxPane::Available())
            GTEST_SKIP() << "tmux is not installed";
    }
    void TearDown() override {
        pane_.reset();
        for (const char* name : {"before", "after", "exit", "done", "run.sh", "report.txt"})
            std::remove((directory_ + "/" + name).c_str());
        std::remove(directory_.c_str());
    }

    // Starts the program from a shell in a new 80x25 pane; the shell notes the terminal's modes
    // before and after it, and its exit code.
    void Start() {
        std::ofstream(directory_ + "/run.sh")
            << "cd '" << directory_ << "' || exit 1\n"
            << "stty -g > before\n"
            << "trap : INT\n" // the shell outlives a Ctrl-C; the program gets the default

            << "DS_DIRECTORY='" << FixturePath("app/small_tree.yaml") << "' TZ=EST5EDT '"
            << TREESCAN_BINARY << "'\n"
            << "echo $? > exit\n"
            << "stty -g > after\n"
            << ": > done\n"
            << "exec sleep 60\n";
        pane_ = std::make_unique<TmuxPane>("sh " + directory_ + "/run.sh");
    }

    std::string Pane() { return pane_->Shown(); }
    bool WaitForPane(const std::string& text) { return pane_->WaitFor(text); }

    bool WaitForEnd() {
        for (int tries = 0; tries < 400; ++tries) {
            if (access((directory_ + "/done").c_str(), F_OK) == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    void Keys(const std::string& keys) { pane_->Keys(keys); }

    void ExpectModesRestored() {
        std::string before = ReadFile(directory_ + "/before");
        EXPECT_FALSE(before.empty());
        EXPECT_EQ(ReadFile(directory_ + "/after"), before);
    }

    std::string directory_ = MakeTempDir();
    std::unique_ptr<TmuxPane> pane_;
};

TEST_F(TerminalRun, OptionsAndAReportIntoAFile) {
    Start();
    ASSERT_TRUE(WaitForPane("Option:")) << Pane();
    Keys("2 1 O=App Enter");
    ASSERT_TRUE(WaitForPane("hex dump    :  TRUE")) << Pane();
    ASSERT_TRUE(WaitForPane("O=App")) << Pane();
    EXPECT_EQ(CompareWithExpected(Pane(), "app/terminal_options.screen"), "");

    Keys("5 report.txt Enter c");
    ASSERT_TRUE(WaitForEnd()) << Pane();
    EXPECT_EQ(CompareWithExpected(Pane(), "app/terminal_end.screen"), "");
    EXPECT_EQ(ReadFile(directory_ + "/exit"), "0\n");
    ExpectModesRestored();
    EXPECT_THAT(ReadFile(directory_ + "/report.txt"), HasSubstr("LEAF OBJECT: CN=Ann.O=App"));
}

TEST_F(TerminalRun, CtrlCPutsTheTerminalBack) {
    Start();
    ASSERT_TRUE(WaitForPane("Option:")) << Pane();
    Keys("1 abc");
    ASSERT_TRUE(WaitForPane("abc")) << Pane();
    Keys("C-c");
    ASSERT_TRUE(WaitForEnd()) << Pane();
    EXPECT_EQ(ReadFile(directory_ + "/exit"), "130\n"); // ended by SIGINT
    ExpectModesRestored();
}

} // namespace
