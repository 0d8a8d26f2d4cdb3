// The audit status of a partition's containers: answered by the first server that holds the
// partition other than by a subordinate reference (the first server of all for the root), by
// what it says of that context, else of itself; a server that says nothing names why.
#include "client/entries/partition_audit.h"
#include "support/named_case.h"

#include "platform/client_sdk.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace treescan::testing {
namespace {

using client::entries::HeldContext;
using client::entries::PartitionAudit;
using client::entries::SourceServer;

std::vector<SourceServer> Servers() {
    SourceServer a{"ldap://a:389",
                   {HeldContext{"dc=a", RT_MASTER, true}, HeldContext{"dc=b", RT_SUBREF, {}}},
                   false};
    SourceServer b{"ldap://b:389", {HeldContext{"dc=b", RT_MASTER, {}}}, {}};
    b.auditUnread = "cn=config is hidden from the bind";
    // A server-wide setting (389's): every context it holds follows it.
    SourceServer c{"ldap://c:389", {HeldContext{"DC=C", RT_READONLY, {}}}, true};
    return {a, b, c};
}

struct AuditCase : NamedCase {
    const char* partition;
    std::optional<size_t> server;
    std::optional<bool> audited;
    const char* place = "";  // of the omission when not known
    const char* reason = ""; // and its reason
};

const AuditCase kCases[] = {
    {{"the_context_the_server_says_is_audited"}, "dc=a", 0, true},
    {{"the_root_from_the_first_server"}, "", 0, false},
    {{"a_subordinate_reference_passed_over_for_a_server_that_says_nothing"},
     "dc=b",
     1,
     {},
     "ldap://b:389",
     "audit status not read: cn=config is hidden from the bind"},
    {{"a_server_wide_setting_in_another_spelling_of_the_dn"}, "dc=c", 2, true},
    {{"a_partition_no_server_holds"},
     "dc=none",
     {},
     {},
     "[Root]",
     "audit status not read: no server publishes it"},
};

class PartitionAuditTest : public ::testing::TestWithParam<AuditCase> {};

TEST_P(PartitionAuditTest, AnswersFromTheFirstHolder) {
    const AuditCase& row = GetParam();
    PartitionAudit audit(Servers());
    const PartitionAudit::Answer& answer = audit.Of(7, row.partition);
    EXPECT_EQ(answer.server, row.server);
    EXPECT_EQ(answer.audited, row.audited);
    if (!row.audited) {
        EXPECT_EQ(answer.unread.place, row.place);
        EXPECT_EQ(answer.unread.reason, row.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Partitions, PartitionAuditTest, ::testing::ValuesIn(kCases), CaseName());

TEST(PartitionAudit, TheRootOfASourceWithoutServersIsNotPublished) {
    PartitionAudit audit({});
    const PartitionAudit::Answer& answer = audit.Of(0, "");
    EXPECT_FALSE(answer.server);
    EXPECT_FALSE(answer.audited);
    EXPECT_EQ(answer.unread.place, "[Root]");
}

} // namespace
} // namespace treescan::testing
