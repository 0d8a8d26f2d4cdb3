// A tally of one subtree search answers the child count of every entry in it, in any spelling of
// its DN, and of no entry outside it or in another naming context below its base.
#include "client/ldap/child_tally.h"

#include "support/named_case.h"

#include <gtest/gtest.h>

#include <optional>

namespace treescan::client::ldap_server {
namespace {

using treescan::testing::CaseName;
using treescan::testing::NamedCase;

struct TallyCase : NamedCase {
    const char* dn;
    const char* context;
    std::optional<uint32_t> children;
};

const TallyCase kTallyCases[] = {
    {{"the_base"}, "ou=Corp,dc=t", "dc=t", 2},
    {{"a_container"}, "ou=Sales,ou=Corp,dc=t", "dc=t", 2},
    {{"another_spelling"}, "OU=sales, OU=corp,DC=T", "dc=t", 2},
    {{"a_leaf"}, "cn=Ann,ou=Sales,ou=Corp,dc=t", "dc=t", 0},
    {{"a_deeper_container"}, "ou=Paris,ou=Sales,ou=Corp,dc=t", "dc=t", 1},
    {{"outside_the_base"}, "ou=Other,dc=t", "dc=t", std::nullopt},
    {{"above_the_base"}, "dc=t", "dc=t", std::nullopt},
    {{"another_naming_context_below"},
     "cn=Configuration,ou=Corp,dc=t",
     "cn=Configuration,ou=Corp,dc=t",
     std::nullopt},
};

class ChildTallyTest : public ::testing::TestWithParam<TallyCase> {};

TEST_P(ChildTallyTest, CountsTheChildrenOfEveryEntryBelowItsBase) {
    ChildTally tally;
    tally.Start("ou=Corp,dc=t", "dc=t");
    for (const char* dn : {"ou=Corp,dc=t", "ou=Sales,ou=Corp,dc=t", "cn=Ann,ou=Sales,ou=Corp,dc=t",
                           "ou=Paris,ou=Sales,ou=Corp,dc=t",
                           "cn=Bob,ou=Paris,ou=Sales,ou=Corp,dc=t", "cn=Eve,ou=Corp,dc=t"})
        tally.Add(dn);
    EXPECT_EQ(tally.ChildrenOf(GetParam().dn, GetParam().context), std::nullopt)
        << "before the search ended";
    tally.Finish();
    EXPECT_EQ(tally.ChildrenOf(GetParam().dn, GetParam().context), GetParam().children);
}

INSTANTIATE_TEST_SUITE_P(Tally, ChildTallyTest, ::testing::ValuesIn(kTallyCases), CaseName());

} // namespace
} // namespace treescan::client::ldap_server
