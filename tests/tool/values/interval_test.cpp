// Interval texts: days, hours, minutes and seconds.
#include "support/named_case.h"
#include "tool/values/long_values.h"
#include "value_test_support.h"

namespace treescan::testing {
namespace {

struct IntervalCase : NamedCase {
    uint32_t seconds;
    const char* expected;
};

class IntervalTest : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(IntervalTest, FormatsDaysAndClock) {
    // The destination is as small as the texts allow: 15 characters with the terminator.
    std::unique_ptr<char[]> dest(new char[15]);
    EXPECT_EQ(FormatInterval(GetParam().seconds, dest.get()), 0);
    EXPECT_STREQ(dest.get(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Seconds, IntervalTest,
    ::testing::Values(IntervalCase{"Seconds0", 0, "000 00:00:00"},
                      IntervalCase{"Seconds59", 59, "000 00:00:59"},
                      IntervalCase{"Seconds86399", 86399, "000 23:59:59"},
                      IntervalCase{"Seconds90061", 90061, "001 01:01:01"},
                      IntervalCase{"Seconds691200", 691200, "008 00:00:00"},
                      IntervalCase{"Seconds8640000", 8640000, "100 00:00:00"},
                      // From 2^31 on the count is still read as seconds, not as negative.
                      IntervalCase{"Seconds2147483647", 2147483647u, "24855 03:14:07"},
                      IntervalCase{"Seconds2147483648", 2147483648u, "24855 03:14:08"},
                      IntervalCase{"Seconds4294967295", 4294967295u, "49710 06:28:15"}),
    CaseName());

} // namespace
} // namespace treescan::testing
