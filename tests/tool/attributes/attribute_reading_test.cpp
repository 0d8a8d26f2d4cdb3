/*
 * Reads single objects from small made-up directories through GetBuffer, and checks the report
 * text, the screen messages and the returned code. A test starts the directory with a schema and
 * objects, sets the show flags, reads an object as a given class, and picks the attribute lines
 * out of the report. The class passed in decides which attributes are listed, so an object can be
 * read as a class it does not belong to. The flags and the property list are globals, so a test
 * that reads again under other settings resets them and opens a fresh capture first.
 */
#include "tool/attributes/attribute_reading.h"

#include "support/named_case.h"
#include "support/tool/directory_fixture.h"
#include "support/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace treescan::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The names are picked for their edge cases: mixed case, a blank or an underscore where the order
// depends on it, one of 32 characters and one with a line end inside. The literal is raw, so the
// \n in "Two\nLines" reaches the YAML parser as an escape. Bare, Longest and Wrapped have no super
// class and so do not inherit Object Class.
constexpr std::string_view kReadingSchema = R"(schema:
  base: none
  attributes:
    - {name: Object Class, syntax: 20, flags: [Sv, Nr]}
    - {name: CN, syntax: 3, flags: [St]}
    - {name: AC, syntax: 3}
    - {name: ab, syntax: 3}
    - {name: Tel Number, syntax: 3}
    - {name: TelA, syntax: 3}
    - {name: _Z, syntax: 3}
    - {name: Z9, syntax: 3}
    - {name: Description, syntax: 3, flags: [St]}
    - {name: public KEY, syntax: 9}
    - {name: userPassword, syntax: 9}
    - {name: AUTHpassword, syntax: 9}
    - {name: userPassword;binary, syntax: 9}
    - {name: unicodePwd, syntax: 9}
    - {name: LOGIN script, syntax: 21}
    - {name: A Name Of Exactly Thirty-Two Chr, syntax: 3}
    - {name: "Two\nLines", syntax: 3}
  classes:
    - {name: Top, mandatory: [Object Class]}
    - {name: Sorter, flags: [E], super: [Top], naming: [CN], mandatory: [CN],
       optional: [AC, Tel Number, ab, TelA, _Z, Z9]}
    - {name: Person, flags: [E], super: [Top], naming: [CN], mandatory: [CN],
       optional: [Description]}
    - {name: Keyed, flags: [E], super: [Top], naming: [CN], mandatory: [CN],
       optional: [public KEY, LOGIN script, userPassword, AUTHpassword, userPassword;binary,
                  unicodePwd]}
    - {name: Bare, flags: [E]}
    - {name: Longest, flags: [E], optional: [A Name Of Exactly Thirty-Two Chr]}
    - {name: Wrapped, flags: [E], optional: [ab, "Two\nLines"]}
)";

// CN=Sort leaves most of its class's optional attributes unset, which gives the tests for missing
// values something to show. The password attributes share one value, so a single search text
// serves them all.
constexpr std::string_view kReadingObjects = R"(objects:
  - name: CN=Sort
    class: [Sorter, Top]
    attributes: {CN: Sort, AC: two}
  - name: CN=Pat
    class: [Person, Top]
    attributes: {CN: Pat, Description: [first, second]}
  - name: CN=Key
    class: [Keyed, Top]
    attributes:
      CN: Key
      public KEY: [{hex: "01 02 03"}, {hex: "04 05"}]
      userPassword: {hex: "73 65 63 72 65 74"}
      AUTHpassword: {hex: "73 65 63 72 65 74"}
      userPassword;binary: {hex: "73 65 63 72 65 74"}
      unicodePwd: {hex: "73 65 63 72 65 74"}
      LOGIN script: "MAP F:=SYS:"
  - name: CN=Bare
    class: [Bare]
)";

// The attribute lines of a report: each "(" line, without the values that follow it.
std::vector<std::string> AttributeLines(const std::string& report) {
    std::vector<std::string> lines;
    // The position found is that of the line end before "(", hence the + 1 when cutting. For
    // "\n(a\n(b" the first hit is 0 and the next line end 3, giving "(a" of length 2; the second
    // hit is 3 and has no line end after it.
    size_t at = 0;
    while ((at = report.find("\n(", at)) != std::string::npos) {
        size_t end = report.find('\n', at + 1);
        // For the last line the length passed is npos, which substr takes as the rest of the text.
        lines.push_back(report.substr(at + 1, end == std::string::npos ? end : end - at - 1));
        // Steps over this line end only, so an attribute line that follows directly is still found
        // by the line end in front of it.
        at += 1;
    }
    return lines;
}

// The name at the end of an attribute line (it starts in column 26).
std::string NameOf(const std::string& line) {
    // Index 25 is 23 characters of "(03 ------------------)" plus two blanks. This holds for a
    // syntax of two digits; a line with three has its name one column further on.
    std::string name = line.substr(25);
    // Three blanks mark the padding before a placeholder. A single blank cannot serve, as it
    // occurs inside names such as "Tel Number".
    size_t blank = name.find("   ");
    return blank == std::string::npos ? name : name.substr(0, blank);
}

// Shares one schema and one set of objects among the tests, so that a test only adds its faults.
class AttributeReading : public DirectoryTest {
  protected:
    // The faults are appended as text, so they must be a complete "faults:" section that starts in
    // the first column.
    void StartWith(std::string_view faults = "") {
        Start(std::string(kReadingObjects) + std::string(faults), kReadingSchema);
    }
};

TEST_F(AttributeReading, ListsTheClassAttributesInNameOrder) {
    StartWith();
    ASSERT_EQ(GetBuffer(context_, "CN=Sort", "Sorter"), 0);
    std::vector<std::string> names;
    for (const std::string& line : AttributeLines(Report()))
        names.push_back(NameOf(line));
    // Names compare as if in upper case: "ab" comes before "AC" because B precedes C, and "Z9"
    // before "_Z" because Z (90) precedes the underscore (95). Folded to lower case, z (122) would
    // put "_Z" first. "Tel Number" precedes "TelA" as a blank sorts below a letter.
    EXPECT_EQ(names, (std::vector<std::string>{"ab", "AC", "CN", "Object Class", "Tel Number",
                                               "TelA", "Z9", "_Z"}));
    EXPECT_EQ(Screen(), "");
}

// The same class again, directly and after another one, is listed in the same order.
TEST_F(AttributeReading, AClassReadAgainKeepsItsOrder) {
    StartWith();
    const std::vector<std::string> sorterNames = {"ab",         "AC",   "CN", "Object Class",
                                                  "Tel Number", "TelA", "Z9", "_Z"};
    const std::vector<std::string> personNames = {"CN", "Description", "Object Class"};
    const std::pair<const char*, const char*> reads[] = {
        {"CN=Sort", "Sorter"}, {"CN=Sort", "Sorter"}, {"CN=Pat", "Person"}, {"CN=Sort", "Sorter"}};
    for (const auto& [object, className] : reads) {
        // The report keeps growing over the four reads, so its size beforehand marks where the
        // text of this read begins.
        size_t before = Report().size();
        ASSERT_EQ(GetBuffer(context_, object, className), 0);
        std::vector<std::string> names;
        for (const std::string& line : AttributeLines(Report().substr(before)))
            names.push_back(NameOf(line));
        EXPECT_EQ(names, std::string(className) == "Sorter" ? sorterNames : personNames)
            << className;
    }
}

TEST_F(AttributeReading, NoValueEndsInColumn79OrIsLeftOut) {
    StartWith();
    showNoVal = 1;
    ASSERT_EQ(GetBuffer(context_, "CN=Sort", "Sorter"), 0);
    std::vector<std::string> lines = AttributeLines(Report());
    ASSERT_FALSE(lines.empty());
    // 25 columns up to the name, 2 for "ab", 42 blanks and 10 for the placeholder make 79.
    EXPECT_EQ(lines.front(), "(03 ------------------)  ab" + std::string(42, ' ') + "[No value]");
    EXPECT_EQ(lines.front().size(), 79u);
    // Sorter lists eight attributes with the inherited Object Class. AC, CN and Object Class have
    // values, which leaves five.
    EXPECT_EQ(Occurrences(Report(), "[No value]"), 5u);
}

TEST_F(AttributeReading, ANameOfTheSchemasLongestIsShownWhole) {
    StartWith();
    showNoVal = 1;
    // Reading CN=Bare as Longest yields just the one attribute of that class, for which the object
    // has no value.
    ASSERT_EQ(GetBuffer(context_, "CN=Bare", "Longest"), 0);
    std::vector<std::string> lines = AttributeLines(Report());
    ASSERT_EQ(lines.size(), 1u);
    // The padding shrinks as the name grows: 25 + 32 + 12 + 10 is again 79.
    EXPECT_EQ(lines.front(), "(03 ------------------)  A Name Of Exactly Thirty-Two Chr" +
                                 std::string(12, ' ') + "[No value]");
}

// A line end within a name is written as every other one, in the lines of the other names too.
TEST_F(AttributeReading, ALineEndInANameIsWrittenAsCrLf) {
    StartWith();
    showNoVal = 1;
    ASSERT_EQ(GetBuffer(context_, "CN=Bare", "Wrapped"), 0);
    // The raw text is needed because the line ends themselves are checked. The padding counts the
    // line end in the name as one character: "Two", the line end and "Lines" are 9, and 25 + 9 +
    // 35 + 10 = 79.
    EXPECT_EQ(RawReport(), "\r\n(03 ------------------)  ab" + std::string(42, ' ') +
                               "[No value]\r\n(03 ------------------)  Two\r\nLines" +
                               std::string(35, ' ') + "[No value]");
}

TEST_F(AttributeReading, WithoutShowNoValOnlyAttributesWithValuesArePrinted) {
    StartWith();
    showNoVal = 0;
    ASSERT_EQ(GetBuffer(context_, "CN=Sort", "Sorter"), 0);
    std::vector<std::string> names;
    for (const std::string& line : AttributeLines(Report()))
        names.push_back(NameOf(line));
    // The attributes left out do not disturb the order of those that remain.
    EXPECT_EQ(names, (std::vector<std::string>{"AC", "CN", "Object Class"}));
    EXPECT_EQ(Occurrences(Report(), "[No value]"), 0u);
}

TEST_F(AttributeReading, AttributeLineShowsSyntaxFlagsAndName) {
    StartWith();
    showNoVal = 0;
    ASSERT_EQ(GetBuffer(context_, "CN=Pat", "Person"), 0);
    std::string report = Report();
    // The flag field is 18 characters wide and each flag has a fixed place in it, with dashes
    // where nothing is set.
    EXPECT_THAT(report, HasSubstr("\n(03 --------St--------)  CN"));
    EXPECT_THAT(report, HasSubstr("\n(20 Sv-Nr-------------)  Object Class"));
}

// list holds the names as a user might write them, names the attributes expected in the report, in
// the schema's spelling and order.
struct ListCase {
    const char* what;
    std::vector<const char*> list;
    std::vector<std::string> names;
};

TEST_F(AttributeReading, PropertyListLimitsTheAttributes) {
    StartWith();
    const ListCase cases[] = {
        {"names none of the class", {"Surname", "Title"}, {}},
        {"matches ignoring case", {"description", "oBJECT cLASS"}, {"Description", "Object Class"}},
        {"empty list", {}, {}},
    };
    for (const ListCase& c : cases) {
        ResetRunSettings();
        ReportCapture capture;
        // Sized once before the loop that links the entries; growing it afterwards would move them
        // and leave the next pointers dangling.
        std::vector<Property_T> entries(c.list.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            // snprintf cuts a name that is too long and still ends it with a null.
            std::snprintf(entries[i].name, sizeof entries[i].name, "%s", c.list[i]);
            entries[i].next = i + 1 < entries.size() ? &entries[i + 1] : nullptr;
        }
        useList = 1;
        // An empty list leaves firstList null while useList is on. That means no attribute at all,
        // unlike useList off, which sets no limit.
        firstList = entries.empty() ? nullptr : &entries[0];
        ASSERT_EQ(GetBuffer(context_, "CN=Pat", "Person"), 0) << c.what;
        std::vector<std::string> names;
        for (const std::string& line : AttributeLines(capture.Text()))
            names.push_back(NameOf(line));
        EXPECT_EQ(names, c.names) << c.what;
        // entries is destroyed at the end of this pass, and the global must not keep pointing into
        // it.
        firstList = nullptr;
    }
}

TEST_F(AttributeReading, HiddenValuesShowAPlaceholderOncePerValue) {
    StartWith();
    showPass = 0;
    showLogin = 0;
    ASSERT_EQ(GetBuffer(context_, "CN=Key", "Keyed"), 0);
    std::string report = Report();
    std::string keyLine = "\n(09 ------------------)  public KEY";
    // For the 10 characters of "public KEY": 25 + 10 + 29 + 15 = 79.
    std::string hidden = std::string(29, ' ') + "[Not displayed]"; // ends in column 79
    // The attribute has two values, so padding and placeholder appear twice in a row on the same
    // line.
    EXPECT_THAT(report, HasSubstr(keyLine + hidden + hidden));
    std::string scriptLine = "\n(21 ------------------)  LOGIN script";
    EXPECT_THAT(report, HasSubstr(scriptLine + std::string(27, ' ') + "[Not displayed]"));
    // Two for the public key, one for each of the four passwords and one for the login script.
    EXPECT_EQ(Occurrences(report, "[Not displayed]"), 7u);
}

// Password attributes are secrets as the public key is: one placeholder for their value
// without option 2, and the value itself with it.
struct SecretCase : NamedCase {
    // Starts with a line end, so that a match can only begin at the start of a line.
    const char* line; // the attribute line of the value
};

class SecretAttributes : public AttributeReading,
                         public ::testing::WithParamInterface<SecretCase> {};

// Reads the same object twice, first with showPass off and then on, so that the placeholder is
// shown to depend on the flag alone.
TEST_P(SecretAttributes, ValueIsHiddenUnlessShowingThemIsOn) {
    StartWith();
    showPass = 0;
    ASSERT_EQ(GetBuffer(context_, "CN=Key", "Keyed"), 0);
    std::string report = Report();
    std::string line = GetParam().line;
    // "userPassword" is also the start of "userPassword;binary". The first hit is the right one
    // because the shorter name sorts first.
    size_t at = report.find(line);
    ASSERT_NE(at, std::string::npos) << report;
    // The name starts in column 26 and the placeholder ends in column 79.
    size_t name = line.size() - 26;
    // Takes what is left of the line after the name. For userPassword the line is 38 characters
    // with its line end, so the name has 12; columns 26 to 79 are 54 wide, and 54 - 12 - 15 leaves
    // 27 blanks.
    EXPECT_EQ(report.substr(at + line.size(), report.find('\n', at + 1) - at - line.size()),
              std::string(54 - name - 15, ' ') + "[Not displayed]");
    EXPECT_THAT(report, Not(HasSubstr("secret")));

    // The settings and the capture are renewed so that the hidden read above cannot supply the
    // text looked for below.
    ResetRunSettings();
    ReportCapture capture;
    showPass = 1;
    ASSERT_EQ(GetBuffer(context_, "CN=Key", "Keyed"), 0);
    at = capture.Text().find(line);
    ASSERT_NE(at, std::string::npos) << capture.Text();
    EXPECT_THAT(capture.Text().substr(at), HasSubstr("secret"));
}

// The spellings differ in case, in a suffix after a semicolon and, for unicodePwd, in not
// containing the word "password" at all.
const SecretCase kSecretCases[] = {
    {{"user_password"}, "\n(09 ------------------)  userPassword"},
    {{"auth_password_any_case"}, "\n(09 ------------------)  AUTHpassword"},
    {{"password_with_an_option"}, "\n(09 ------------------)  userPassword;binary"},
    {{"unicode_pwd"}, "\n(09 ------------------)  unicodePwd"},
};

INSTANTIATE_TEST_SUITE_P(Passwords, SecretAttributes, ::testing::ValuesIn(kSecretCases),
                         CaseName());

TEST_F(AttributeReading, ShownValuesGoToTheValueDisplay) {
    StartWith();
    showPass = 1;
    showLogin = 1;
    ASSERT_EQ(GetBuffer(context_, "CN=Key", "Keyed"), 0);
    std::string report = Report();
    EXPECT_EQ(Occurrences(report, "[Not displayed]"), 0u);
    size_t key = report.find("\n(09 ------------------)  public KEY");
    ASSERT_NE(key, std::string::npos) << report;
    // Both searches must stop at the same line end: value 0 follows the attribute line directly,
    // with no padding or placeholder behind the name.
    EXPECT_EQ(report.find("\n     Value   0: ", key), report.find('\n', key + 1)) << report;
    EXPECT_THAT(report, HasSubstr("MAP F:=SYS:"));
}

TEST_F(AttributeReading, ValuesInTwoResultsRepeatTheLineAndCountFromZero) {
    std::string values;
    for (int i = 0; i < 60; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", i);
        // Each value is 9 + 90 = 99 characters, so the sixty come to 5,940, meant to be too much
        // for one result. Two digits keep the lengths equal.
        values += std::string(i == 0 ? "" : ", ") + "\"value " + number + " " +
                  std::string(90, 'x') + "\"";
    }
    Start("objects:\n  - name: CN=Many\n    class: [Person, Top]\n"
          "    attributes:\n      CN: Many\n      Description: [" +
              values + "]\n",
          kReadingSchema);
    showNoVal = 0;
    ASSERT_EQ(GetBuffer(context_, "CN=Many", "Person"), 0);
    std::string report = Report();
    std::string line = "\n(03 --------St--------)  Description";
    // Without a split into at least two results the numbering checks below would prove nothing.
    ASSERT_GE(Occurrences(report, line), 2u) << report;
    // Each part's values are numbered from 0, and all 60 values are shown.
    size_t shown = 0;
    for (size_t at = report.find(line); at != std::string::npos;) {
        size_t next = report.find(line, at + 1);
        // A part stops at the next attribute line of whatever name, so values of a following
        // attribute are not counted.
        size_t end = report.find("\n(", at + 1);
        std::string part = report.substr(at, end == std::string::npos ? end : end - at);
        size_t values = Occurrences(part, "\n     Value ");
        ASSERT_GT(values, 0u);
        // With as many labels as values and each number from 0 up to the count present, a part has
        // neither gaps nor repeats.
        for (size_t j = 0; j < values; ++j) {
            char label[48];
            std::snprintf(label, sizeof label, "\n     Value %3zu: ", j);
            EXPECT_THAT(part, HasSubstr(label)) << label;
        }
        shown += values;
        at = next;
    }
    EXPECT_EQ(shown, 60u);
}

TEST_F(AttributeReading, AReadFailureOtherThanNoValueEndsTheObject) {
    StartWith("faults:\n  - {op: DSRead, object: CN=Pat, attribute: Description, code: -601}\n");
    EXPECT_EQ(GetBuffer(context_, "CN=Pat", "Person"), ERR_NO_SUCH_ENTRY);
    std::vector<std::string> names;
    for (const std::string& line : AttributeLines(Report()))
        names.push_back(NameOf(line));
    // CN sorts before Description and was already written when the read failed; Object Class sorts
    // after it and must be missing.
    EXPECT_EQ(names, (std::vector<std::string>{"CN"}));
    EXPECT_EQ(Screen(), "\nGetBuffer: Error in DSRead. (-601)\nDSERR: No such entry.");
}

TEST_F(AttributeReading, UnreadableDefinitionShowsSyntax255) {
    StartWith("faults:\n  - {op: DSReadAttrDef, attribute: Description, code: -603}\n");
    showNoVal = 0;
    ASSERT_EQ(GetBuffer(context_, "CN=Pat", "Person"), 0);
    std::string report = Report();
    // A definition that cannot be read does not stop the object: 255 and 18 question marks stand
    // in for syntax and flags, and both values are still shown.
    size_t line = report.find("\n(255 " + std::string(18, '?') + ")  Description\n     Value   0:");
    EXPECT_NE(line, std::string::npos) << report;
    EXPECT_NE(report.find("\n     Value   1:", line), std::string::npos) << report;
    // Once for the line and once for each of the two values.
    EXPECT_EQ(Occurrences(Screen(), "\nGetSyntaxID: Error in DSReadAttrDef. (-603)\nDSERR: No "
                                    "such attribute."),
              3u)
        << Screen();
}

TEST_F(AttributeReading, DisplayFailureTravelsUpThroughBothReaders) {
    // The fault sits on the opening of a stream, which the login script needs, so it strikes only
    // once the value is being displayed.
    StartWith("faults:\n  - {op: DSOpenStream, object: CN=Key, code: -672}\n");
    // With this flag off a placeholder takes the place of the script and the failure would not be
    // reached.
    showLogin = 1;
    EXPECT_EQ(GetBuffer(context_, "CN=Key", "Keyed"), ERR_NO_ACCESS);
    std::string tail = "\nReadBuffer: Error returned from DisplayAttribute. (-672)\nDSERR: No "
                       "access.\nGetBuffer: Error returned from routine ReadBuffer. (-672)"
                       "\nDSERR: No access.";
    std::string screen = Screen();
    // Keeps the subtraction below from wrapping when the screen holds less text than expected.
    ASSERT_GE(screen.size(), tail.size());
    EXPECT_EQ(screen.substr(screen.size() - tail.size()), tail) << screen;
    // The attributes after the failing one are not read.
    EXPECT_THAT(Report(), Not(HasSubstr("Object Class")));
}

TEST_F(AttributeReading, ClassWithoutAttributesPrintsNothing) {
    StartWith();
    // Having nothing to list counts as success, not as an error.
    EXPECT_EQ(GetBuffer(context_, "CN=Bare", "Bare"), 0);
    EXPECT_EQ(Report(), "");
    EXPECT_EQ(Screen(), "");
}

TEST_F(AttributeReading, ClassThatCannotBeReadIsReportedByGetBuffer) {
    StartWith();
    // The exact code is left open. The message is built from whatever was returned, which ties the
    // screen text to the result.
    int16_t ccode = GetBuffer(context_, "CN=Pat", "No Such Class");
    ASSERT_NE(ccode, 0);
    std::string message =
        "\nGetBuffer: Error returned from ComputeBufferSize.  (" + std::to_string(ccode) + ")";
    EXPECT_THAT(Screen(), HasSubstr("\nComputeBufferSize: unknown error."));
    EXPECT_THAT(Screen(), HasSubstr(message));
    EXPECT_EQ(Report(), "");
}

} // namespace
} // namespace treescan::testing
