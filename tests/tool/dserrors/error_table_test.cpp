/*
 * Checks the table of error messages, the lookup ErrorMessage and the screen output of PrintError.
 * The table is tested from both sides: its entries are looked up by their codes, and the whole
 * 16-bit range of codes is tried to see which ones have a message. Fixed samples then pin single
 * texts and codes that must have none. The PrintErrorTest fixture puts a memory screen in place of
 * the real one, so that the printed line can be compared.
 */
#include "console/memory_screen.h"
#include "support/tool/report_capture.h"
#include "support/tool_run.h"
#include "tool/dserrors/dserrors.h"
#include "tool/dserrors/error_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The lookup returns the first entry of a code, so a second entry of the same code could never be
// shown.
TEST(ErrorTable, EveryEntryIsFoundByItsCode) {
    for (size_t i = 0; i < errorTableSize; ++i)
        EXPECT_EQ(ErrorMessage(errorTable[i].code), errorTable[i].text) << errorTable[i].code;
}

// The message of every code that has one, as one "code text" line each, compared with its
// expected file: an entry lost, added or changed shows there.
TEST(ErrorMessage, EveryCodeWithAMessage) {
    std::string lines;
    // The counter is an int because an int16_t could never exceed INT16_MAX, and the loop would
    // not end.
    for (int code = INT16_MIN; code <= INT16_MAX; ++code) {
        const char* text = ErrorMessage(static_cast<int16_t>(code));
        if (text != nullptr)
            lines += std::to_string(code) + " " + text + "\n";
    }
    // An empty result means that the lines match the expected file; otherwise the returned text
    // appears in the failure.
    EXPECT_EQ(treescan::testing::CompareWithExpected(lines, "dserrors/messages.expected"), "");
}

TEST(ErrorTable, EveryMessageIsASentence) {
    for (size_t i = 0; i < errorTableSize; ++i) {
        std::string text = errorTable[i].text;
        // A lone period would pass the check of the last character, so the text must be longer
        // than that.
        EXPECT_GT(text.size(), 1u) << errorTable[i].code;
        EXPECT_EQ(text.back(), '.') << errorTable[i].code;
        // Line breaks would split the single line that PrintError shows.
        EXPECT_EQ(text.find_first_of("\n\r\""), std::string::npos) << errorTable[i].code;
    }
}

// Both ends belong to the range. Codes are negative, so low is the one with the larger magnitude,
// as in -255 to -119.
bool InRange(int code, int low, int high) {
    return code >= low && code <= high;
}

// The check runs one way only: a message must lie in a range, but a code in a range may lack one,
// as -350 does.
TEST(ErrorMessage, EveryCodeWithAMessageLiesInOneOfTheSixRanges) {
    auto inRanges = [](int c) {
        // The requester limits are 16-bit codes read as signed numbers: 0x8800 is -30720, 0x8811
        // is -30703 and 0x88FF is -30465.
        return c == -1 || InRange(c, -255, -119)                           // file server, bindery
               || InRange(c, -354, -301)                                   // client library
               || InRange(c, -501, -490)                                   // Unicode rule tables
               || InRange(c, -699, -601)                                   // directory
               || c == -2 || c == -3 || c == -7 || c == -8 || c == -9      // the tool's own
               || InRange(c, -30720, -30703) || InRange(c, -30672, -30630) // requester
               || c == -30465;
    };
    for (int code = INT16_MIN; code <= INT16_MAX; ++code) {
        const bool hasMessage = ErrorMessage(static_cast<int16_t>(code)) != nullptr;
        EXPECT_TRUE(!hasMessage || inRanges(code)) << code;
    }
}

TEST(ErrorMessage, SpotChecks) {
    struct Case {
        int16_t code;
        const char* text;
    };
    // Codes -301 and -494 share one text, so a message does not identify its code.
    const Case cases[] = {
        {-603, "No such attribute."},
        {-301, "Not enough memory."},
        {-494, "Not enough memory."},
        {-255, "(various errors)."},
        {-2, "Too many items."},
        {-3, "User terminate."},
        {-1, "Insufficient space."},
        {-119, "Buffer too small."},
        {-354, "Rename not allowed."},
        {-501, "Could not open Rule table."},
        {-699, "Fatal error."},
        {-8, "Empty string passed to PrintLong... ."},
        {-214, "No queue job rights / Unencrypted not allowed."},
        {-254, "Bindery locked / Dir locked / Spool delete / Trustee not found."},
        // Spelled as the system has always spelled them.
        {-632, "System failture."},
        {-341, "So such syntax."},
        {-328, "Failure to create context.."},
        {-162, "I/o locked."},
        {-30705, "no connection to server."},
        // The requester codes 0x88nn.
        {static_cast<int16_t>(0x8800), "Shell error / Requester error / Already attached."},
        {static_cast<int16_t>(0x8811), "Bad function error / Invalid shell call."},
        {static_cast<int16_t>(0x8830), "Not same connection."},
        {static_cast<int16_t>(0x885A), "Error opening socket."},
        {static_cast<int16_t>(0x88FF), "Shell failure / Requester failure."},
    };
    for (const Case& c : cases) {
        const char* text = ErrorMessage(c.code);
        // A missing entry ends the test here, and the cases after it are not checked.
        ASSERT_NE(text, nullptr) << c.code;
        EXPECT_STREQ(text, c.text) << c.code;
    }
}

TEST(ErrorMessage, CodesWithoutEntry) {
    // Several of these lie one step outside a range, such as -118 and -256 around -255 to -119, so
    // a range that grew by one entry would show.
    const int16_t codes[] = {0, 1, 5, -4, -118, -256, -300, -350, -355, -489, -600, -700, 0x7FFF};
    for (int16_t code : codes)
        EXPECT_EQ(ErrorMessage(code), nullptr) << code;
    // Between and beyond the requester's ranges.
    for (int code : {0x8812, 0x882F, 0x885B, 0x88FE})
        EXPECT_EQ(ErrorMessage(static_cast<int16_t>(code)), nullptr) << code;
}

class PrintErrorTest : public ::testing::Test {
  protected:
    void SetUp() override { treescan::console::UseMemoryScreen(&screen_); }
    // Detaches the screen while screen_ still exists; otherwise the console would keep a pointer
    // to a destroyed object.
    void TearDown() override { treescan::console::UseMemoryScreen(nullptr); }
    std::string Printed(int16_t code) {
        // The memory screen collects everything written during a test, so the text of one call is
        // what follows the earlier length.
        size_t before = screen_.Written().size();
        PrintError(code);
        return screen_.Written().substr(before);
    }
    treescan::console::MemoryScreen screen_;
};

TEST_F(PrintErrorTest, PrintsTheMessageBehindThePrefix) {
    EXPECT_EQ(Printed(-603), "\nDSERR: No such attribute.");
    EXPECT_EQ(Printed(-30705), "\nDSERR: no connection to server.");
}

// Errors must not end up in the report, so the capture has to stay empty while the screen receives
// the line.
TEST_F(PrintErrorTest, GoesToTheScreenWhileTheReportGoesToAFile) {
    treescan::testing::ReportCapture report;
    EXPECT_EQ(Printed(-2), "\nDSERR: Too many items.");
    EXPECT_EQ(report.Raw(), "");
}

// The 16-bit code is widened to 32 bits before printing: -700 is 0xFD44 and shows as 0xFFFFFD44.
// Positive codes get no leading zeros.
TEST_F(PrintErrorTest, CodeWithoutEntryShowsInHexWidenedWithItsSign) {
    struct Case {
        int16_t code;
        const char* line;
    };
    const Case cases[] = {
        {-700, "\nDSERR: Error code: 0xFFFFFD44"}, {1, "\nDSERR: Error code: 0x1"},
        {0x7FFF, "\nDSERR: Error code: 0x7FFF"},   {-32768, "\nDSERR: Error code: 0xFFFF8000"},
        {-4, "\nDSERR: Error code: 0xFFFFFFFC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Printed(c.code), c.line) << c.code;
}

} // namespace
