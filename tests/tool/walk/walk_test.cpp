#include "tool/walk/walk.h"

#include "support/tool/directory_fixture.h"
#include "tool/report/omissions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace treescan::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class Walk : public DirectoryTest {};

TEST_F(Walk, SubordinateWithTheLongestFullNameIsReportedBelowTheEmptyStart) {
    // "CN=" + 247 characters + ".O=Org" is a full name of 256 characters; below the starting
    // object "O=Org." (as an empty starting object makes it) the walk forms 257.
    std::string longName = "CN=" + std::string(247, 'L');
    ASSERT_NO_FATAL_FAILURE(Start("objects:\n  - name: O=Org\n    class: [Organization, Top]\n"
                                  "    attributes: {O: Org}\n    children:\n"
                                  "      - {name: " +
                                  longName +
                                  ", class: [Person, Top], attributes: {CN: L}}\n"
                                  "      - {name: CN=S, class: [Person, Top], attributes: {CN: "
                                  "S}}\n"));
    showNoVal = 0;
    EXPECT_EQ(ListObjects(context_, "O=Org."), 0);
    std::string report = Report();
    EXPECT_THAT(report, HasSubstr("\n     LEAF OBJECT: CN=S.O=Org"));
    EXPECT_THAT(report, HasSubstr("\n     LEAF OBJECT: " + longName + ".O=Org\n"));
    EXPECT_EQ(totalLeaf, 2u);
    EXPECT_THAT(Screen(), Not(HasSubstr("too long")));
}

// What the walk records as lacking from the report, as "place | reason | count".
std::vector<std::string> Lacks() {
    std::vector<std::string> records;
    for (const Omission_T* record = firstOmission; record != nullptr; record = record->next)
        records.push_back(std::string(record->place) + " | " + record->reason + " | " +
                          std::to_string(record->count));
    return records;
}

// O=Org: the leaves CN=A, CN=B, CN=C and the containers OU=X (with CN=D) and OU=Y.
std::string Tree(const std::string& faults) {
    return "objects:\n"
           "  - name: O=Org\n    class: [Organization, Top]\n    attributes: {O: Org}\n"
           "    children:\n"
           "      - {name: CN=A, class: [Person, Top], attributes: {CN: A}}\n"
           "      - {name: CN=B, class: [Person, Top], attributes: {CN: B}}\n"
           "      - {name: CN=C, class: [Person, Top], attributes: {CN: C}}\n"
           "      - name: OU=X\n        class: [Organizational Unit, Top]\n"
           "        attributes: {OU: X}\n        children:\n"
           "          - {name: CN=D, class: [Person, Top], attributes: {CN: D}}\n"
           "      - {name: OU=Y, class: [Organizational Unit, Top], attributes: {OU: Y}}\n" +
           (faults.empty() ? "" : "faults:\n" + faults);
}

TEST_F(Walk, AContainerThatCannotBeListedIsRecordedWithItsCode) {
    ASSERT_NO_FATAL_FAILURE(Start(Tree("  - {op: DSList, object: OU=X.O=Org, code: -672}\n")));
    EXPECT_EQ(ListObjects(context_, "O=Org"), 0);
    EXPECT_EQ(Lacks(), std::vector<std::string>{"OU=X.O=Org | not listed: No access. (-672) | 0"});
    // The walk went on as it always did: OU=Y was reported, the fault matched once.
    EXPECT_THAT(Report(), HasSubstr("CONTAINER OBJECT: OU=Y.O=Org"));
    EXPECT_EQ(FaultCallCounts(), std::vector<uint32_t>{1});
}

TEST_F(Walk, ALeafWhoseClassCannotBeReadLeavesTheRestOfItsContainerOut) {
    ASSERT_NO_FATAL_FAILURE(Start(Tree("  - {op: DSRead, object: CN=B.O=Org, attribute: Object "
                                       "Class, code: -672}\n")));
    EXPECT_EQ(ListObjects(context_, "O=Org"), -672);
    // CN=C, OU=X and OU=Y were listed and not reported.
    EXPECT_EQ(Lacks(),
              (std::vector<std::string>{"CN=B.O=Org | class not read: No access. (-672) | 0",
                                        "O=Org | rest of the container not reported | 3"}));
    EXPECT_EQ(totalLeaf, 2u);
}

TEST_F(Walk, AContainerWhoseAttributesCannotBeReadLeavesAllItListsOut) {
    ASSERT_NO_FATAL_FAILURE(
        Start(Tree("  - {op: DSRead, object: O=Org, attribute: O, code: -601}\n")));
    EXPECT_EQ(ListObjects(context_, "O=Org"), -601);
    EXPECT_EQ(Lacks(),
              (std::vector<std::string>{"O=Org | attributes not read: No such entry. (-601) | 0",
                                        "O=Org | rest of the container not reported | 5"}));
}

TEST_F(Walk, AListingWhoseNamesCannotBeTakenIsCutShort) {
    ASSERT_NO_FATAL_FAILURE(Start(Tree("  - {op: DSGetObjectName, call: 2, code: -319}\n")));
    EXPECT_EQ(ListObjects(context_, "O=Org"), -319);
    // The first name was taken and never reported, the other four never taken.
    EXPECT_EQ(Lacks(),
              std::vector<std::string>{"O=Org | listing cut short: System error. (-319) | 5"});
}

TEST_F(Walk, AFailedSubcontainerIsRecordedOnceAndItsParentGoesOn) {
    ASSERT_NO_FATAL_FAILURE(Start(Tree("  - {op: DSRead, object: CN=D.OU=X.O=Org, attribute: "
                                       "Object Class, code: -672}\n")));
    EXPECT_EQ(ListObjects(context_, "O=Org"), 0);
    // CN=D was OU=X's last object: nothing else of OU=X was left out.
    EXPECT_EQ(Lacks(),
              std::vector<std::string>{"CN=D.OU=X.O=Org | class not read: No access. (-672) | 0"});
    EXPECT_THAT(Report(), HasSubstr("CONTAINER OBJECT: OU=Y.O=Org"));
}

// The header's and the server reports' failures leave no object or value out.
TEST_F(Walk, HeaderAndServerReportFailuresAreNotRecorded) {
    ASSERT_NO_FATAL_FAILURE(
        Start(Tree("  - {op: DSReadObjectInfo, object: CN=A.O=Org, code: -672}\n"
                   "  - {op: DSGetPartitionRoot, code: -672}\n"
                   "  - {op: DSAuditGetObjectID, code: -682}\n")));
    EXPECT_EQ(ListObjects(context_, "O=Org"), 0);
    EXPECT_EQ(Lacks(), std::vector<std::string>{});
}

TEST_F(Walk, AFaultlessWalkRecordsNothing) {
    ASSERT_NO_FATAL_FAILURE(Start(Tree("")));
    EXPECT_EQ(ListObjects(context_, "O=Org"), 0);
    EXPECT_EQ(Lacks(), std::vector<std::string>{});
}

} // namespace
} // namespace treescan::testing
