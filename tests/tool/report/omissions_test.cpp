// The records of what the report lacks: one a place and reason, repeats' counts added.
#include "tool/report/omissions.h"
#include "tool/report/run_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Records hang off the global firstOmission, so the list is freed before each test as well as
// after it; a record left by earlier code would change the counts and the order checked here.
class Omissions : public ::testing::Test {
  protected:
    void SetUp() override { FreeOmissions(); }
    void TearDown() override { FreeOmissions(); }
};

TEST_F(Omissions, NoneAtFirst) {
    EXPECT_EQ(firstOmission, nullptr);
    EXPECT_EQ(OmissionCount(), 0u);
}

// Place and reason together identify a record: the third call matches the first, so its 3 is added
// to the 2 and no new record is made.
TEST_F(Omissions, KeptInTheOrderFirstMadeWithRepeatsAdded) {
    AddOmission("O=Org", "rest of the container not reported", 2);
    AddOmission("OU=X.O=Org", "not listed: No access. (-672)", 0);
    AddOmission("O=Org", "rest of the container not reported", 3);
    ASSERT_EQ(OmissionCount(), 2u);
    EXPECT_STREQ(firstOmission->place, "O=Org");
    EXPECT_EQ(firstOmission->count, 5u);
    ASSERT_NE(firstOmission->next, nullptr);
    EXPECT_STREQ(firstOmission->next->place, "OU=X.O=Org");
    EXPECT_STREQ(firstOmission->next->reason, "not listed: No access. (-672)");
    EXPECT_EQ(firstOmission->next->next, nullptr);
}

// Added in 32 bits, 0xFFFFFFF0 + 0x20 would wrap round to 0x10; the count has to stick at
// 0xFFFFFFFF instead.
TEST_F(Omissions, CountsStopAtTheLargest) {
    AddOmission("O=Org", "cut", 0xFFFFFFF0u);
    AddOmission("O=Org", "cut", 0x20u);
    EXPECT_EQ(firstOmission->count, 0xFFFFFFFFu);
}

TEST_F(Omissions, LongTextsAreCutBetweenCharacters) {
    std::string place(256, 'p');
    place += "\xC3\xA9"; // é would end in byte 258: the place holds 257 characters
    // 126 + 3 bytes do not fit the reason, so the three-byte character is dropped whole and 126
    // remain.
    std::string reason(126, 'r');
    reason += "\xE6\x97\xA5";
    AddOmission(place.c_str(), reason.c_str(), 1);
    EXPECT_EQ(std::string(firstOmission->place), std::string(256, 'p'));
    EXPECT_EQ(std::string(firstOmission->reason), std::string(126, 'r'));
}

TEST_F(Omissions, TheRunSettingsResetFreesThem) {
    AddOmission("O=Org", "cut", 1);
    ResetRunSettings();
    EXPECT_EQ(firstOmission, nullptr);
    EXPECT_EQ(OmissionCount(), 0u);
}

} // namespace
