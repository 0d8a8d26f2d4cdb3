// The range option of an attribute description, as Active Directory hands out values past its
// MaxValRange: read among other options, in any case; anything else is no range.
#include "client/ldap/value_range.h"

#include "support/named_case.h"

#include <gtest/gtest.h>

namespace treescan::client::ldap_server {
namespace {

using treescan::testing::CaseName;
using treescan::testing::NamedCase;

// Each row pairs an attribute description with the range it should yield. One parameterized test
// compares whether a range was found and then its three fields; a second test goes the other way
// and builds the description that asks for the remaining values.
struct RangeCase : NamedCase {
    const char* description;
    // nullopt here means the description is no range at all, while a range whose last is nullopt
    // is the open-ended "*" form.
    std::optional<ValueRange> range;
};

const RangeCase kRangeCases[] = {
    {{"first_range"}, "member;range=0-1499", ValueRange{"member", 0, 1499}},
    {{"last_range"}, "member;range=1500-*", ValueRange{"member", 1500, std::nullopt}},
    {{"any_case_among_options"}, "cn;lang-de;RANGE=3-4;x", ValueRange{"cn;lang-de;x", 3, 4}},
    {{"no_range"}, "member", std::nullopt},
    {{"other_options"}, "cn;lang-de", std::nullopt},
    {{"no_dash"}, "member;range=5", std::nullopt},
    {{"end_before_start"}, "member;range=5-4", std::nullopt},
    {{"not_a_number"}, "member;range=a-4", std::nullopt},
    {{"empty_start"}, "member;range=-4", std::nullopt},
};

class ValueRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ValueRangeTest, ReadsTheRangeOption) {
    std::optional<ValueRange> range = ParseValueRange(GetParam().description);
    // Presence must agree first: after this line an empty result ends the row, and otherwise both
    // sides can be dereferenced.
    ASSERT_EQ(range.has_value(), GetParam().range.has_value());
    if (!range)
        return;
    EXPECT_EQ(range->description, GetParam().range->description);
    EXPECT_EQ(range->first, GetParam().range->first);
    EXPECT_EQ(range->last, GetParam().range->last);
}

INSTANTIATE_TEST_SUITE_P(Descriptions, ValueRangeTest, ::testing::ValuesIn(kRangeCases),
                         CaseName());

TEST(ValueRange, TheRestIsAskedForFromItsFirstPosition) {
    EXPECT_EQ(RangeFrom("member", 1500), "member;range=1500-*");
}

} // namespace
} // namespace treescan::client::ldap_server
