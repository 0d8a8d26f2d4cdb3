// The two text forms of a time: the object header's and the ctime form of the volume report.
#include "support/named_case.h"
#include "tool/common/time_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using treescan::testing::CaseName;
using treescan::testing::NamedCase;

struct TimeTextCase : NamedCase {
    int64_t seconds;
    const char* timeText;
    const char* ctimeText;
};

class TimeText : public ::testing::TestWithParam<TimeTextCase> {
  protected:
    void SetUp() override {
        setenv("TZ", "EST5EDT", 1);
        tzset();
    }
};

TEST_P(TimeText, BothForms) {
    char text[32];
    FormatTimeText(GetParam().seconds, text, sizeof text);
    EXPECT_STREQ(text, GetParam().timeText);
    FormatCtimeText(GetParam().seconds, text, sizeof text);
    EXPECT_STREQ(text, GetParam().ctimeText);
}

INSTANTIATE_TEST_SUITE_P(
    Times, TimeText,
    ::testing::Values(TimeTextCase{"TwoDigitDay", 760000000, "Mon Jan 31 02:06:40 1994",
                                   "Mon Jan 31 02:06:40 1994\n"},
                      // A one-digit day: a leading zero in one form, a blank in the other.
                      TimeTextCase{"OneDigitDay", 315644635, "Wed Jan 02 02:03:55 1980",
                                   "Wed Jan  2 02:03:55 1980\n"},
                      TimeTextCase{"StartOfTheEpoch", 0, "Wed Dec 31 19:00:00 1969",
                                   "Wed Dec 31 19:00:00 1969\n"}),
    CaseName());

TEST(TimeText, CtimeFormIsCutToTheDestination) {
    char text[8] = "xxxxxxx";
    FormatCtimeText(760000000, text, sizeof text);
    EXPECT_STREQ(text, "Mon Jan");
}

} // namespace
