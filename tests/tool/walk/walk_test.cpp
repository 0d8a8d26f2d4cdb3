#include "tool/walk/walk.h"

#include "tool/attributes/directory_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace treescan::testing {
namespace {

class Walk : public DirectoryTest {};

TEST_F(Walk, SubordinateWhoseFullNameIsTooLongIsLeftOutWithAMessage) {
    // "CN=" + 247 characters + ".O=Org" is a full name of 256 characters; below the starting
    // object "O=Org." (as an empty starting object makes it) it would need 257.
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
    EXPECT_NE(report.find("\n     LEAF OBJECT: CN=S.O=Org"), std::string::npos) << report;
    EXPECT_EQ(report.find(longName), std::string::npos);
    EXPECT_EQ(totalLeaf, 1u);
    EXPECT_NE(Screen().find("\nListObjects: Full name of " + longName +
                            " too long. (-353)\nDSERR: DN too long."),
              std::string::npos)
        << Screen();
}

} // namespace
} // namespace treescan::testing
