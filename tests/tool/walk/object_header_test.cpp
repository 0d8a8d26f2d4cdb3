/*
 * Checks the header DisplayObject prints for one directory object. StartWith loads a small schema
 * and tree, the call writes the header to the report, and progress dots and error messages go to
 * the screen. Tests compare both outputs and the running counts totalLeaf and totalContainer,
 * which stay at zero when the reads fail. Times, flags and partition names follow from the fixture
 * text, so changing that text changes the expected strings.
 */
#include "tool/walk/object_header.h"

#include "platform/console.h"
#include "support/tool/directory_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace treescan::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The class flags turn up in the reports: [C, E] gives "CE------", [E] gives "-E------" and none
// gives "--------". The volume test relies on the spelling vOLUME.
constexpr std::string_view kHeaderSchema = R"(schema:
  base: none
  attributes:
    - {name: Object Class, syntax: 20, flags: [Sv, Nr]}
    - {name: O, syntax: 3}
    - {name: CN, syntax: 3}
    - {name: Aliased Object Name, syntax: 1}
  classes:
    - {name: Top, flags: [Nr], mandatory: [Object Class]}
    - {name: Organization, flags: [C, E], super: [Top], naming: [O], mandatory: [O]}
    - {name: Person, flags: [E], super: [Top], naming: [CN], mandatory: [CN]}
    - {name: Alias, super: [Top], naming: [CN], mandatory: [Aliased Object Name]}
    - {name: vOLUME, flags: [E], super: [Top], naming: [CN], mandatory: [CN]}
)";

// Times are in UTC, while the reports show local time. O=Org and CN=Summer are partition roots.
// Another child of O=Org would change the subordinate count of 4 expected below.
constexpr std::string_view kHeaderObjects = R"(objects:
  - name: O=Org
    class: [Organization, Top]
    modified: 1994-01-25T14:30:00Z
    partition_root: true
    attributes: {O: Org}
    children:
      - name: CN=Winter
        class: [Person, Top]
        modified: 1994-01-25T14:30:00Z
        attributes: {CN: Winter}
      - name: CN=Summer
        class: [Person, Top]
        modified: 1994-07-04T16:05:09Z
        partition_root: true
        attributes: {CN: Summer}
      - name: CN=Link
        class: [Alias, Top]
        modified: 1994-01-25T14:30:00Z
        attributes: {Aliased Object Name: CN=Winter.O=Org}
      - name: CN=Vol
        class: [vOLUME, Top]
        modified: 1994-01-25T14:30:00Z
        attributes: {CN: Vol}
)";

const std::string kStars = "\f\n" + std::string(39, '*');
const std::string kRule = "\n" + std::string(39, '-');

class ObjectHeader : public DirectoryTest {
  protected:
    // The faults text follows the objects directly, so it has to begin with its own top-level key
    // "faults:".
    void StartWith(std::string_view faults = "") {
        Start(std::string(kHeaderObjects) + std::string(faults), kHeaderSchema);
    }
};

TEST_F(ObjectHeader, LeafInWinterTime) {
    StartWith();
    DisplayObject(context_, "CN=Winter.O=Org");
    // The whole report is compared, so the order of the lines counts too. 14:30 UTC in January
    // becomes 09:30, five hours behind. The partition is the parent's, since this leaf is no
    // partition root.
    EXPECT_EQ(Report(), kStars +
                            "\n     LEAF OBJECT: CN=Winter.O=Org"
                            "\n   last modified: Tue Jan 25 09:30:00 1994"
                            "\n       partition: O=Org"
                            "\n      base class: Person"
                            "\n    object flags: ---"
                            "\n     class flags: -E------" +
                            kRule);
    EXPECT_EQ(totalLeaf, 1u);
    EXPECT_EQ(totalContainer, 0u);
}

TEST_F(ObjectHeader, LeafPartitionRootInSummerTimeGetsNoAuditLine) {
    StartWith();
    DisplayObject(context_, "CN=Summer.O=Org");
    std::string report = Report();
    // In July the offset is four hours, 16:05:09 UTC becoming 12:05:09, so daylight saving time is
    // applied.
    EXPECT_THAT(report, HasSubstr("\n   last modified: Mon Jul 04 12:05:09 1994"));
    EXPECT_THAT(report, HasSubstr("\n       partition: CN=Summer.O=Org"));
    EXPECT_THAT(report, HasSubstr("\n    object flags: -P-"));
    EXPECT_THAT(report, Not(HasSubstr("audited")));
    // The file-server list is empty: the partition report says so on the screen.
    EXPECT_THAT(Screen(), HasSubstr("\nDisplayPartition: No file server found!"));
    EXPECT_THAT(Screen(), Not(HasSubstr("DisplayAuditStatus")));
}

TEST_F(ObjectHeader, ContainerPartitionRoot) {
    StartWith();
    DisplayObject(context_, "O=Org");
    std::string report = Report();
    // rfind with position 0 matches only at the start, so this tests a prefix. The 4 subordinates
    // are Winter, Summer, Link and Vol.
    EXPECT_EQ(report.rfind(kStars + "\nCONTAINER OBJECT: O=Org\n    subordinates: 4", 0), 0u)
        << report;
    EXPECT_THAT(report, HasSubstr("\n    object flags: -PC\n     class flags: CE------"));
    // No server answers for the audit status: the failure shows on the screen only.
    EXPECT_THAT(Screen(), HasSubstr("\nDisplayAuditStatus:  Error reading audit status."));
    EXPECT_EQ(totalContainer, 1u);
    EXPECT_EQ(totalLeaf, 0u);
}

TEST_F(ObjectHeader, AliasIsShownAsItself) {
    StartWith();
    DisplayObject(context_, "CN=Link.O=Org");
    std::string report = Report();
    // The alias keeps its own name and class, not those of CN=Winter to which it points, and the
    // first object flag becomes A.
    EXPECT_THAT(report, HasSubstr("\n     LEAF OBJECT: CN=Link.O=Org"));
    EXPECT_THAT(report,
                HasSubstr("\n      base class: Alias\n    object flags: A--\n     class flags: "
                          "--------"));
}

TEST_F(ObjectHeader, VolumeClassMatchesIgnoringCase) {
    StartWith();
    DisplayObject(context_, "CN=Vol.O=Org");
    std::string report = Report();
    size_t volume = report.find(kRule + "\n       NON-DS VOLUME INFORMATION");
    ASSERT_NE(volume, std::string::npos) << report;
    EXPECT_EQ(report.substr(report.size() - kRule.size()), kRule);
    // 33 is the length of the heading: a line feed, 7 spaces and 25 characters. The report has to
    // go on beyond it.
    EXPECT_GT(report.size(), volume + kRule.size() + 33);
}

TEST_F(ObjectHeader, UnreadableClassFlagsShowAsUnknown) {
    StartWith("faults:\n  - {op: DSReadClassDef, class: Person, code: -625}\n");
    DisplayObject(context_, "CN=Winter.O=Org");
    // A failed class read costs only the flags: question marks fill the eight places, and the
    // object is still printed and counted.
    EXPECT_THAT(Report(), HasSubstr("\n     class flags: " + std::string(8, '?') + kRule));
    EXPECT_EQ(Screen(), ".\nComputeBufferSize: unknown error.\nDSERR: Transport failure.");
    EXPECT_EQ(totalLeaf, 1u);
}

TEST_F(ObjectHeader, FailedReadsPrintNothingAndCountNothing) {
    struct FailureCase {
        const char* fault;
        const char* message;
    };
    const FailureCase cases[] = {
        {"  - {op: DSReadObjectInfo, object: CN=Winter.O=Org, code: -601}\n",
         "\nDisplayObject: Error from DSReadObjectInfo. (-601)"},
        {"  - {op: DSGetPartitionRoot, object: CN=Winter.O=Org, code: -672}\n",
         "\nDisplayObject: Error from DSGetPartitionRoot. (-672)"},
    };
    for (const FailureCase& c : cases) {
        // Each round gets fresh settings, screen and capture; otherwise the first round's message
        // would show in the second.
        ResetRunSettings();
        console::MemoryScreen screen;
        console::UseMemoryScreen(&screen);
        ReportCapture capture;
        StartWith(std::string("faults:\n") + c.fault);
        int16_t ccode = DisplayObject(context_, "CN=Winter.O=Org");
        EXPECT_NE(ccode, 0) << c.fault;
        EXPECT_EQ(capture.Text(), "") << c.fault;
        // Only the progress dot precedes the message.
        EXPECT_EQ(screen.Written(), std::string(".") + c.message) << c.fault;
        EXPECT_EQ(totalLeaf + totalContainer, 0u) << c.fault;
    }
}

TEST_F(ObjectHeader, DotsRunFromColumn1To69ThenWrapToColumn10) {
    StartWith();
    ConsoleGotoXY(1, 5);
    struct Step {
        int objects;     // reported so far
        std::string row; // row 5 then
    };
    // The first 69 dots fill columns 1 to 69. The 70th goes to column 10 with the rest of the row
    // blank, so a later round takes 60 objects: 70 to 129, then 130 on. At 150 the last dot is in
    // column 30.
    const Step steps[] = {
        {69, std::string(69, '.') + std::string(11, ' ')},
        {70, std::string(10, '.') + std::string(70, ' ')},
        {129, std::string(69, '.') + std::string(11, ' ')},
        {130, std::string(10, '.') + std::string(70, ' ')},
        {150, std::string(30, '.') + std::string(50, ' ')},
    };
    int shown = 0;
    for (const Step& step : steps) {
        for (; shown < step.objects; ++shown)
            DisplayObject(context_, "CN=Winter.O=Org");
        EXPECT_EQ(MemoryScreen().Row(5), step.row) << step.objects << " objects";
    }
    EXPECT_EQ(totalLeaf, 150u);
}

TEST_F(ObjectHeader, NoDotsWhileTheReportGoesToTheScreen) {
    StartWith();
    printToFile = 0;
    DisplayObject(context_, "CN=Winter.O=Org");
    printToFile = 1;
    std::string screen = Screen();
    EXPECT_EQ(screen.rfind(kStars, 0), 0u) << screen;
    // The first full stop on the screen must be the one in the object's name, so no progress dot
    // came before it.
    EXPECT_EQ(screen.find('.'), screen.find(".O=Org")) << screen;
}

} // namespace
} // namespace treescan::testing
