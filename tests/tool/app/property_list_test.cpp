/*
 * Checks how a text file of property names becomes the linked list at firstList: which lines turn
 * into entries, which are skipped, and what the screen reports. The fixture writes the content to
 * a file, hands its path over in the global inputFileName, calls LoadPropertyList and walks the
 * list. Because list, settings and screen are reached through globals, they are set up and cleared
 * around each test. A table of cases covers lines at the edges of the buffer and lines with NUL
 * bytes.
 */
#include "console/memory_screen.h"
#include "support/named_case.h"
#include "support/tool_run.h"
#include "tool/app/property_list.h"
#include "tool/report/run_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using treescan::testing::CaseName;
using treescan::testing::NamedCase;

using treescan::console::MemoryScreen;
using treescan::console::UseMemoryScreen;

class PropertyList : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetRunSettings();
        useList = 1;
        UseMemoryScreen(&screen_);
    }
    void TearDown() override {
        FreePropertyList();
        UseMemoryScreen(nullptr);
        ResetRunSettings();
        // The file goes first, since a directory must be empty to be removed. A test that never
        // called Load has no file, and the failed removal is ignored.
        std::remove(path_.c_str());
        std::remove(directory_.c_str());
    }
    int Load(const std::string& content) {
        // The temporary stream closes at the end of this statement, so the content is in the file
        // before it is read. Binary mode keeps CR LF and NUL bytes unchanged.
        std::ofstream(path_, std::ios::binary) << content;
        std::snprintf(inputFileName, sizeof inputFileName, "%s", path_.c_str());
        return LoadPropertyList();
    }
    // Copies the names in list order, so the result stays valid after the list is freed.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (Property_T* entry = firstList; entry != nullptr; entry = entry->next)
            names.emplace_back(entry->name);
        return names;
    }
    std::string CountRow() const {
        std::string row = screen_.Row(15);
        return row.substr(0, row.find_last_not_of(' ') + 1);
    }

    MemoryScreen screen_;
    std::string directory_ = treescan::testing::MakeTempDir();
    // Built from directory_, which must therefore stay declared before it: members are initialised
    // in order of declaration.
    std::string path_ = directory_ + "/properties.txt";
};

TEST_F(PropertyList, ReadsOneNameALine) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> names;
    };
    // A line holding nothing but CR LF counts as empty and is skipped, while blanks around a name
    // are kept. A name of 31 characters is the longest that is accepted.
    const Case cases[] = {
        {"last line without a line end",
         "Surname\nTelephone Number",
         {"Surname", "Telephone Number"}},
        {"empty lines skipped", "\nSurname\n\n\nL\n\n", {"Surname", "L"}},
        {"CR LF line ends", "Surname\r\nGiven Name\r\n\r\n", {"Surname", "Given Name"}},
        {"spaces stay part of the name", "  Surname \n", {"  Surname "}},
        {"31 characters fit", std::string(31, 'n') + "\n", {std::string(31, 'n')}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty list; the fixture frees one only at the end of the test.
        FreePropertyList();
        ASSERT_EQ(Load(c.content), 0) << c.name;
        EXPECT_EQ(Names(), c.names) << c.name;
        ASSERT_NE(attrList, nullptr) << c.name;
        EXPECT_EQ(attrList->name, c.names.back()) << c.name << ": attrList marks the last entry";
        EXPECT_EQ(attrList->next, nullptr) << c.name;
    }
}

TEST_F(PropertyList, ShowsTheCountOnRow15) {
    ASSERT_EQ(Load("Surname\n\nL\nDescription\n"), 0);
    // The count is right-aligned in three columns and covers stored names: the empty line is not
    // among the 3.
    EXPECT_EQ(CountRow(), "Read   3 properties from the file    :  " + path_);
    EXPECT_EQ(screen_.Y(), 16);
    EXPECT_EQ(fileHandle, nullptr) << "the file is closed";
}

TEST_F(PropertyList, AnEmptyFileGivesAnEmptyList) {
    // An empty file is no error: the result is 0 and the option stays on, though the list has no
    // entry.
    ASSERT_EQ(Load(""), 0);
    EXPECT_EQ(firstList, nullptr);
    EXPECT_EQ(useList, 1);
    EXPECT_EQ(CountRow(), "Read   0 properties from the file    :  " + path_);
}

TEST_F(PropertyList, NamesTooLongForAnEntryAreSkippedWithAMessage) {
    // 32 is one character too many for an entry; 300 is also more than the line buffer takes in
    // one read.
    std::string name32(32, 'x');
    std::string name300 = std::string(299, 'y') + "z";
    ASSERT_EQ(Load("Surname\n" + name32 + "\n" + name300 + "\nL\n"), 0);
    // A line longer than the 256-byte line buffer is skipped as one line, not split.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Surname", "L"}));
    EXPECT_THAT(screen_.Written(),
                HasSubstr("\nSkipped a property name of more than 31 characters: " + name32));
    // The message shows what the 256-byte buffer holds of the line: 255 characters beside the
    // terminating NUL.
    EXPECT_THAT(screen_.Written(), HasSubstr("characters: " + std::string(255, 'y')));
    EXPECT_EQ(CountRow(), "Read   2 properties from the file    :  " + path_);
}

// Lines at the edges of the line buffer and of an entry's name, and lines holding a NUL byte:
// each line is one name, whatever bytes it holds, and never takes the next line with it.
struct LineCase : NamedCase {
    std::string content;
    std::vector<std::string> names;
    const char* message; // the message of a skipped line (the text before a NUL), or nullptr
};

// 31 and 32 lie on either side of the longest name. 255 characters fill the line buffer and leave
// the LF outside; 254 and a CR do the same, which splits the CR LF.
const std::string k31(31, 'a');
const std::string k32(32, 'b');
const std::string k254(254, 'c');
const std::string k255(255, 'd');
const std::string kNulMessage = "\nSkipped a property name holding a NUL byte: ";
const std::string kLongMessage = "\nSkipped a property name of more than 31 characters: ";

// Contents with a NUL byte are built with a length, since a plain literal would end at the first
// NUL: "L\nA\0B" is 5 bytes. The expected message may be just a part of the full one, such as the
// first few characters of the name.
const LineCase kLineCases[] = {
    {{"nul_inside_a_name"},
     std::string("Sur\0name\nL\n", 12),
     {"L"},
     "\nSkipped a property name holding a NUL byte: Sur"},
    {{"nul_as_the_first_byte"}, std::string("\0Surname\nL\n", 11), {"L"}, "NUL byte: "},
    {{"nul_line_with_crlf"},
     std::string("Given Name\r\nA\0B\r\nSurname\r\n", 26),
     {"Given Name", "Surname"},
     "NUL byte: A"},
    {{"nul_in_a_last_line_without_a_line_end"}, std::string("L\nA\0B", 5), {"L"}, "NUL byte: A"},
    {{"nul_in_a_line_too_long_for_an_entry"},
     k32 + std::string(1, '\0') + "\nL\n",
     {"L"},
     "NUL byte: bbbb"},
    {{"31_characters_with_crlf"}, k31 + "\r\nL\r\n", {k31, "L"}, nullptr},
    {{"31_characters_without_a_line_end"}, "L\n" + k31, {"L", k31}, nullptr},
    {{"32_characters_with_crlf"}, k32 + "\r\nL\r\n", {"L"}, "31 characters: bbbb"},
    {{"32_characters_without_a_line_end"}, "L\n" + k32, {"L"}, "31 characters: bbbb"},
    {{"line_end_just_past_the_buffer"}, k255 + "\nL\n", {"L"}, "31 characters: dddd"},
    {{"crlf_across_the_buffer_end"}, k254 + "\r\nL\n", {"L"}, "31 characters: cccc"},
    {{"lone_cr_stays_in_the_name"}, "A\rB\nL\n", {"A\rB", "L"}, nullptr},
};

class PropertyListLines : public PropertyList, public ::testing::WithParamInterface<LineCase> {};

TEST_P(PropertyListLines, EachLineIsOneName) {
    const LineCase& c = GetParam();
    ASSERT_EQ(Load(c.content), 0);
    EXPECT_EQ(Names(), c.names);
    // A case without a message must not report a skipped line at all.
    if (c.message != nullptr)
        EXPECT_THAT(screen_.Written(), HasSubstr(c.message));
    else
        EXPECT_THAT(screen_.Written(), Not(HasSubstr("Skipped")));
    // The NUL byte decides the message even when the line is also too long, as with 32 characters
    // followed by a NUL.
    if (c.content.find('\0') != std::string::npos) {
        EXPECT_THAT(screen_.Written(), HasSubstr(kNulMessage));
        EXPECT_THAT(screen_.Written(), Not(HasSubstr(kLongMessage)))
            << "a NUL byte is not taken for a cut line";
    } else if (c.message != nullptr) {
        EXPECT_THAT(screen_.Written(), HasSubstr(kLongMessage));
    }
    char count[8];
    // Padded to three columns as on the screen: 2 names give "  2".
    std::snprintf(count, sizeof count, "%3zu", c.names.size());
    EXPECT_EQ(CountRow(),
              "Read " + std::string(count) + " properties from the file    :  " + path_);
}

INSTANTIATE_TEST_SUITE_P(Lines, PropertyListLines, ::testing::ValuesIn(kLineCases), CaseName());

TEST_F(PropertyList, AFileThatCannotBeOpened) {
    // Sets the path directly, because Load would create the file first.
    std::snprintf(inputFileName, sizeof inputFileName, "%s", "/nonexistent/properties.txt");
    EXPECT_EQ(LoadPropertyList(), 1);
    // Compares the whole output, so a count row after the error would fail the test.
    EXPECT_EQ(screen_.Written(), "\nError opening file /nonexistent/properties.txt.");
    EXPECT_EQ(firstList, nullptr);
    EXPECT_EQ(fileHandle, nullptr);
}

} // namespace
