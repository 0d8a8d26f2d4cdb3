// The block after the totals: what the walk and the client left out of the report.
#include "tool/app/omission_block.h"

#include "platform/console.h"
#include "support/tool/directory_fixture.h"
#include "tool/report/omissions.h"
#include "tool/report/report_output.h"

#include <gtest/gtest.h>

namespace treescan::testing {
namespace {

// Starts the client over a single organization, which is enough here because the tests record the
// omissions themselves.
class OmissionBlock : public DirectoryTest {
  protected:
    void SetUp() override {
        DirectoryTest::SetUp();
        // A failed ASSERT inside Start returns only from the function it stands in; this wrapper
        // ends SetUp as well.
        ASSERT_NO_FATAL_FAILURE(
            Start("objects:\n  - {name: O=Org, class: [Organization, Top], attributes: {O: "
                  "Org}}\n"));
    }
};

// Not even the heading is printed for an empty list.
TEST_F(OmissionBlock, NothingWhenNothingWasLeftOut) {
    TakeClientOmissions();
    PrintOmissions(varprint, false);
    EXPECT_EQ(Report(), "");
    EXPECT_EQ(OmissionCount(), 0u);
}

// The walk's records are added before the client's are taken, and the block is expected in that
// order. A count of 0 prints no "left out" part, as the first and last lines show.
TEST_F(OmissionBlock, TheWalksRecordsThenTheClients) {
    AddOmission("OU=X.O=Org", "not listed: No access. (-672)", 0);
    AddOmission("O=Org", "rest of the container not reported", 3);
    RecordClientOmission("OU=Sales.O=Org", "size limit of the server", 12);
    RecordClientOmission("CN=Ann.O=Org", "referral not followed", 0);
    TakeClientOmissions();
    PrintOmissions(varprint, false);
    EXPECT_EQ(Report(), "\n\nIncomplete report: 4 omissions"
                        "\n  OU=X.O=Org: not listed: No access. (-672)"
                        "\n  O=Org: rest of the container not reported; 3 left out"
                        "\n  OU=Sales.O=Org: size limit of the server; 12 left out"
                        "\n  CN=Ann.O=Org: referral not followed");
    EXPECT_EQ(Screen(), "");
}

// One record takes the singular "omission", and an empty place is shown as a pair of quotes.
TEST_F(OmissionBlock, OneOmissionAndTheEmptyStartingObject) {
    AddOmission("", "not listed: No access. (-672)", 0);
    PrintOmissions(varprint, false);
    EXPECT_EQ(Report(), "\n\nIncomplete report: 1 omission\n  \"\": not listed: No access. (-672)");
}

// The same block through the other print function: the text must reach the screen and leave the
// report file empty.
TEST_F(OmissionBlock, OnTheScreenThroughConsolePrintf) {
    RecordClientOmission("CN=Ann.O=Org", "value cut", 1);
    TakeClientOmissions();
    PrintOmissions(ConsolePrintf, true);
    EXPECT_EQ(Report(), "");
    EXPECT_EQ(Screen(), "\n\nIncomplete report: 1 omission\n  CN=Ann.O=Org: value cut; 1 left out");
}

} // namespace
} // namespace treescan::testing
