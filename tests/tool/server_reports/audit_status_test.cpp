/*
 * Checks what DisplayAuditStatus prints for a container, against directories described as YAML
 * snapshots. A test loads its snapshot with Start, calls the function, then compares two outputs:
 * the report, which takes the audited line, and the screen, which takes the error text. Failures
 * come from faults listed in the snapshot or from a directory without servers. The function is
 * expected to return 0 even then, so the outputs alone tell success from failure.
 */
#include "server_reports_fixture.h"

#include "tool/server_reports/audit_status.h"

#include <gtest/gtest.h>

#include <string>

namespace treescan::testing {
namespace {

// O=Acme is audited, OU=Sales is not; FS1 holds the partition of both.
std::string AuditSnapshot(const std::string& faults = "") {
    // The faults text is appended after the last line of the YAML, so it must begin in column 0 to
    // be a top-level key beside objects and servers.
    return R"(objects:
  - name: O=Acme
    class: [Organization, Top]
    partition_root: true
    audit: true
    children:
      - {name: OU=Sales, class: [Organizational Unit, Top]}
      - {name: CN=FS1, class: [File Server, Top]}
servers:
  - name: CN=FS1.O=Acme
    partitions: [{root: O=Acme, type: 0}]
)" + faults;
}

using AuditStatusTest = ServerReportsTest;

TEST_F(AuditStatusTest, SaysWhetherAuditingIsEnabled) {
    Start(AuditSnapshot());

    EXPECT_EQ(DisplayAuditStatus(context_, "O=Acme"), 0);
    EXPECT_EQ(DisplayAuditStatus(context_, "OU=Sales.O=Acme"), 0);

    EXPECT_EQ(Report(), "\n         audited: YES\n         audited: NO");
    EXPECT_EQ(Screen(), "");
}

TEST_F(AuditStatusTest, AFailingObjectIdLookupSkipsTheStatusCall) {
    // The second fault would make the status call fail with another code if it were reached. Its
    // count, at index 1 in file order, has to stay 0, which shows that the call was skipped.
    Start(AuditSnapshot("faults:\n"
                        "  - {op: DSAuditGetObjectID, object: O=Acme, code: -672}\n"
                        "  - {op: DSGetContainerAuditStats, code: -1}\n"));

    EXPECT_EQ(DisplayAuditStatus(context_, "O=Acme"), 0);

    EXPECT_EQ(Report(), "");
    EXPECT_EQ(Screen(), "\nDisplayAuditStatus:  Error reading audit status.\nDSERR: No access.");
    EXPECT_EQ(FaultCalls(1), 0u);
}

TEST_F(AuditStatusTest, AFailingStatusCallLeavesNoLine) {
    Start(AuditSnapshot("faults: [{op: DSGetContainerAuditStats, object: O=Acme, code: -682}]\n"));

    EXPECT_EQ(DisplayAuditStatus(context_, "O=Acme"), 0);

    EXPECT_EQ(Report(), "");
    EXPECT_EQ(Screen(),
              "\nDisplayAuditStatus:  Error reading audit status.\nDSERR: Auditing failed.");
}

TEST_F(AuditStatusTest, AContainerNoServerHoldsFailsWithNoReferrals) {
    // No servers section and no fault here: the error arises from the lookup itself.
    Start(R"(objects:
  - {name: O=Acme, class: [Organization, Top]}
)");

    EXPECT_EQ(DisplayAuditStatus(context_, "O=Acme"), 0);

    EXPECT_EQ(Report(), "");
    EXPECT_EQ(Screen(), "\nDisplayAuditStatus:  Error reading audit status.\nDSERR: No referrals.");
}

// A directory that publishes no audit status fails every container alike: the failure shows
// once, and again only when another failure came in between.
TEST_F(AuditStatusTest, AFailureTheNextContainersMeetAlikeIsShownOnce) {
    Start(R"(objects:
  - name: O=Acme
    class: [Organization, Top]
    children:
      - {name: OU=Sales, class: [Organizational Unit, Top]}
      - {name: OU=Staff, class: [Organizational Unit, Top]}
faults: [{op: DSAuditGetObjectID, object: OU=Staff.O=Acme, code: -672}]
)");
    const std::string noReferrals =
        "\nDisplayAuditStatus:  Error reading audit status.\nDSERR: No referrals.";

    // Four calls give three messages: OU=Sales repeats the failure of O=Acme and stays silent,
    // OU=Staff meets the -672 fault, and O=Acme then shows No referrals again. A failure is thus
    // compared with the latest one, not with all earlier ones.
    for (const char* name : {"O=Acme", "OU=Sales.O=Acme", "OU=Staff.O=Acme", "O=Acme"})
        EXPECT_EQ(DisplayAuditStatus(context_, name), 0);

    EXPECT_EQ(Report(), "");
    EXPECT_EQ(Screen(),
              noReferrals +
                  "\nDisplayAuditStatus:  Error reading audit status.\nDSERR: No access." +
                  noReferrals);
}

} // namespace
} // namespace treescan::testing
