// The options screen drawn on the in-memory screen, by the program run itself.
#include "console/memory_screen.h"
#include "support/named_case.h"
#include "support/tool_run.h"
#include "tool/app/run.h"
#include "tool/report/run_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using treescan::console::MemoryScreen;
using treescan::console::UseMemoryScreen;
using treescan::testing::CaseName;
using treescan::testing::CompareWithExpected;
using treescan::testing::NamedCase;
using treescan::testing::Occurrences;

// Background in the high four bits, foreground in the low four; the second value is the first with
// the halves exchanged.
constexpr int kLightGreyOnBlack = 0x07;
constexpr int kBlackOnLightGrey = 0x70;

class OptionsScreen : public ::testing::Test {
  protected:
    // A typed starting object is checked against the directory: these tests type the names of
    // a small snapshot.
    void SetUp() override {
        ResetRunSettings();
        setenv("DS_DIRECTORY", treescan::testing::FixturePath("app/options.yaml").c_str(), 1);
    }
    void TearDown() override {
        UseMemoryScreen(nullptr);
        ResetRunSettings();
        unsetenv("DS_DIRECTORY");
    }
    // Runs the program with keys on a screen whose attribute at start is startAttribute.
    int Run(const std::string& keys, int startAttribute = kLightGreyOnBlack) {
        screen_ = std::make_unique<MemoryScreen>(keys);
        screen_->SetAttribute(startAttribute);
        UseMemoryScreen(screen_.get());
        return TreescanRun();
    }
    std::unique_ptr<MemoryScreen> screen_;
};

TEST_F(OptionsScreen, QuitAsTheFirstKey) {
    // 0x1E differs from the default 0x07, so a restored attribute can be told from one the program
    // merely left behind.
    EXPECT_EQ(Run("Q", 0x1E), 0);
    EXPECT_EQ(CompareWithExpected(screen_->Text(), "app/options_quit.screen"), "");
    EXPECT_EQ(screen_->CurrentAttribute(), 0x1E) << "the attribute at start is restored";
    EXPECT_EQ(fileHandle, nullptr);
    EXPECT_EQ(firstList, nullptr);
}

TEST_F(OptionsScreen, ColoursOfTheBlock) {
    Run("Q");
    // The highlight of row 10 must span all 80 columns and must not spill into row 11.
    for (int column = 1; column <= 80; ++column) {
        EXPECT_EQ(screen_->Attribute(column, 10), kBlackOnLightGrey) << column;
        EXPECT_EQ(screen_->Attribute(column, 11), kLightGreyOnBlack) << column;
    }
    EXPECT_EQ(screen_->Attribute(1, 9), kLightGreyOnBlack);
    EXPECT_EQ(screen_->Attribute(1, 22), kLightGreyOnBlack);
}

TEST_F(OptionsScreen, TheEndOfTheInputActsAsQuit) {
    EXPECT_EQ(Run("", 0x1E), 0);
    EXPECT_EQ(CompareWithExpected(screen_->Text(), "app/options_end_of_input.screen"), "");
    EXPECT_EQ(screen_->CurrentAttribute(), 0x1E);

    ResetRunSettings();
    EXPECT_EQ(Run("5"), 0); // the input ends where a file name is asked for
    // The option is already on when the name is asked for, and the end of the input does not take
    // that back.
    EXPECT_EQ(printToFile, 1);
    EXPECT_STREQ(fileName, "");
}

TEST_F(OptionsScreen, LowerCaseQuit) {
    EXPECT_EQ(Run("q"), 0);
    // The prompt shows the key as typed, not in upper case.
    EXPECT_EQ(screen_->Row(22).substr(0, 10), "Option: q ");
}

TEST_F(OptionsScreen, EachToggleFlipsItsRow) {
    struct Case {
        std::string keys;
        int row;
        const char* text;
        const uint8_t* flag;
        uint8_t value;
    };
    // From the defaults, 2 switches on while 3 and 4 switch off, and a doubled key returns to the
    // default. Options 5 and 6 need the name and its line end, or the Q that follows would become
    // part of the name.
    const Case cases[] = {
        {"2", 11, "2) Display \"Public Key\" hex dump    :  TRUE", &showPass, 1},
        {"3", 12, "3) Display login scripts            :  FALSE", &showLogin, 0},
        {"4", 13, "4) Display properties with no values:  FALSE", &showNoVal, 0},
        {"22", 11, "2) Display \"Public Key\" hex dump    :  FALSE", &showPass, 0},
        {"33", 12, "3) Display login scripts            :  TRUE", &showLogin, 1},
        {"5out.txt\n", 14, "5) Print results to a file          :  TRUE", &printToFile, 1},
        {"6props.txt\n", 15, "6) Read properties from file        :  TRUE", &useList, 1},
    };
    for (const Case& c : cases) {
        // Flags survive a run, so without this a case would start from the one before.
        ResetRunSettings();
        EXPECT_EQ(Run(c.keys + "Q"), 0) << c.keys;
        std::string row = screen_->Row(c.row);
        EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1), c.text) << c.keys;
        EXPECT_EQ(*c.flag, c.value) << c.keys;
    }
}

TEST_F(OptionsScreen, EveryOptionSet) {
    // After the starting object, "2345report.txt" reads as the keys 2, 3 and 4, then 5 with its
    // file name.
    EXPECT_EQ(Run("1O=App\n2345report.txt\n6props.txt\nQ"), 0);
    EXPECT_EQ(CompareWithExpected(screen_->Text(), "app/options_all_set.screen"), "");
    EXPECT_STREQ(baseObject, "O=App");
    EXPECT_STREQ(fileName, "report.txt");
    EXPECT_STREQ(inputFileName, "props.txt");
    // Column 6 is the blank just after the five characters of "O=App": the highlight goes on past
    // the text.
    EXPECT_EQ(screen_->Attribute(6, 10), kBlackOnLightGrey);
}

TEST_F(OptionsScreen, FileNamesAreAskedOnThePromptRow) {
    // The prompt row is cleared and the question written where "Option: " and the key stood.
    Run("5out\n");
    // Written() keeps the order of output, not the position on screen, so the question follows
    // directly on the echoed key.
    EXPECT_THAT(screen_->Written(), HasSubstr("Option: 5File Name: out\n"));
    ResetRunSettings();
    Run("6in\n");
    EXPECT_THAT(screen_->Written(), HasSubstr("Option: 6File Name: in\n"));
}

TEST_F(OptionsScreen, SwitchingAFileOffForgetsItsName) {
    // The second 5 and 6 switch off without asking for a name, so the Q after them is read as a
    // key.
    EXPECT_EQ(Run("5report.txt\n6props.txt\n56Q"), 0);
    EXPECT_EQ(printToFile, 0);
    EXPECT_EQ(useList, 0);
    EXPECT_STREQ(fileName, "");
    EXPECT_STREQ(inputFileName, "");
    EXPECT_EQ(CompareWithExpected(screen_->Text(), "app/options_quit.screen"), "");
}

TEST_F(OptionsScreen, InvalidKeysRedrawOnlyThePrompt) {
    EXPECT_EQ(Run("7X\n!Q"), 0);
    EXPECT_EQ(CompareWithExpected(screen_->Text(), "app/options_quit.screen"), "");
    EXPECT_EQ(Occurrences(screen_->Written(), "1) Object at which to begin search"), 1u);
    // Five keys but four prompts: not every key brings a new prompt, and the block above is drawn
    // just once.
    EXPECT_EQ(Occurrences(screen_->Written(), "Option: "), 4u);
}

TEST_F(OptionsScreen, ValidKeysRedrawTheBlock) {
    EXPECT_EQ(Run("234Q"), 0);
    // The first drawing and one more for each of 2, 3 and 4.
    EXPECT_EQ(Occurrences(screen_->Written(), "1) Object at which to begin search"), 4u);
}

// The typed fields: a line longer than its field is refused with a message on row 23 (until the
// next key), never cut; the field keeps what it held and a file option stays off.
struct FieldCase : NamedCase {
    std::string option;  // the key that asks for the line
    size_t capacity;     // characters the field holds
    const char* field;   // the field
    const uint8_t* flag; // the option's flag, nullptr for the starting object
    std::string refusal; // the message on row 23
};

// The pointers aim at the global settings themselves, so a check through them sees what the latest
// run left there.
const FieldCase kFieldCases[] = {
    {{"starting_object"},
     "1",
     256,
     baseObject,
     nullptr,
     "Refused: a starting object has at most 256 characters."},
    {{"report_file"},
     "5",
     79,
     fileName,
     &printToFile,
     "Refused: a file name has at most 79 characters."},
    {{"property_list_file"},
     "6",
     79,
     inputFileName,
     &useList,
     "Refused: a file name has at most 79 characters."},
};

// A typed starting object that names nothing is refused with the name, the reason and the form
// of a name, and read again until one names an object.
TEST_F(OptionsScreen, AStartingObjectThatNamesNothingIsRefusedAndAskedAgain) {
    EXPECT_EQ(Run("1OU=Nope.O=App\nO=App\nQ"), 0);
    EXPECT_STREQ(baseObject, "O=App");
    EXPECT_THAT(screen_->Written(), HasSubstr("Refused: \"OU=Nope.O=App\": No such entry. (-601)"));
    EXPECT_THAT(screen_->Written(), HasSubstr("or an LDAP DN (ou=Sales,o=Acme)"));
    EXPECT_EQ(screen_->Row(23).find_first_not_of(' '), std::string::npos)
        << "the refusal goes once a name is taken";
}

// Without a directory to check against (its start failed), a typed starting object is taken as
// typed, as any other field.
class OptionsScreenField : public OptionsScreen, public ::testing::WithParamInterface<FieldCase> {
  protected:
    void SetUp() override {
        OptionsScreen::SetUp();
        setenv("DS_DIRECTORY", "/nonexistent/no-directory.yaml", 1);
    }
    std::string MessageRow() const {
        std::string row = screen_->Row(23);
        return row.substr(0, row.find_last_not_of(' ') + 1);
    }
};

TEST_P(OptionsScreenField, ALineThatFillsTheFieldIsTaken) {
    const FieldCase& c = GetParam();
    EXPECT_EQ(Run(c.option + std::string(c.capacity, 'x') + "\nQ"), 0);
    EXPECT_EQ(std::string(c.field), std::string(c.capacity, 'x'));
    if (c.flag != nullptr) {
        EXPECT_EQ(*c.flag, 1);
    }
    EXPECT_THAT(screen_->Written(), Not(HasSubstr("Refused")));
}

TEST_P(OptionsScreenField, ALongerLineIsRefused) {
    const FieldCase& c = GetParam();
    // One character too many is the edge, 40 a clear overrun: 80 and 119 for a field of 79.
    for (size_t length : {c.capacity + 1, c.capacity + 40}) {
        ResetRunSettings();
        EXPECT_EQ(Run(c.option + std::string(length, 'y') + "\nQ"), 0) << length;
        EXPECT_STREQ(c.field, "") << length;
        if (c.flag != nullptr) {
            EXPECT_EQ(*c.flag, 0) << length << ": the option stays off";
        }
        // Looked for in everything written, because the Q after the line has already cleared the
        // message from row 23.
        EXPECT_THAT(screen_->Written(), HasSubstr(c.refusal)) << length;
    }
}

TEST_P(OptionsScreenField, ChosenAgainAfterARefusal) {
    const FieldCase& c = GetParam();
    // The refusal left a file option off, so pressing its key again asks for a name instead of
    // switching it off.
    EXPECT_EQ(Run(c.option + std::string(c.capacity + 1, 'y') + "\n" + c.option + "ok\nQ"), 0);
    EXPECT_STREQ(c.field, "ok");
    if (c.flag != nullptr) {
        EXPECT_EQ(*c.flag, 1);
    }
    EXPECT_EQ(MessageRow(), "") << "the message goes with the next key";
}

INSTANTIATE_TEST_SUITE_P(Fields, OptionsScreenField, ::testing::ValuesIn(kFieldCases), CaseName());

TEST_F(OptionsScreen, ARefusedStartingObjectKeepsTheOldOne) {
    // 257 is one more than the field holds. Row 10 must show the old object again, not what was
    // typed over it.
    EXPECT_EQ(Run("1O=App\n1" + std::string(257, 'b') + "\nQ"), 0);
    EXPECT_STREQ(baseObject, "O=App");
    EXPECT_EQ(screen_->Row(10).substr(0, 6), "O=App ");
}

TEST_F(OptionsScreen, ARefusalLeavesTheScreenAsItWas) {
    // Both names exceed 79 characters. Comparing with the picture of an immediate quit shows that
    // neither typed text nor message remains.
    EXPECT_EQ(Run("5" + std::string(80, 'f') + "\n6" + std::string(90, 'i') + "\nQ"), 0);
    EXPECT_EQ(CompareWithExpected(screen_->Text(), "app/options_quit.screen"), "");
}

TEST_F(OptionsScreen, ANewStartingObjectReplacesTheOldOne) {
    // The first object is longer than the second, so the blank after "O=App" shows that its tail
    // is gone from the row.
    EXPECT_EQ(Run("1OU=Long.O=App\n1O=App\nQ"), 0);
    EXPECT_STREQ(baseObject, "O=App");
    EXPECT_EQ(screen_->Row(10).substr(0, 6), "O=App ");
}

} // namespace
