#include "tool/walk/walk.h"

#include "support/tool/directory_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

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

} // namespace
} // namespace treescan::testing
