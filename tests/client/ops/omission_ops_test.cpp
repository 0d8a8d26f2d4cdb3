// What the client left out: recorded with RecordOmission, read back one by one by DSGetOmission.
#include "client/ops/omission_ops.h"
#include "client/ops/server_ops_network.h"

#include "platform/client_sdk.h"

#include <gtest/gtest.h>

#include <string>

using namespace treescan::client;
using namespace treescan::testing;

namespace {

using OmissionTest = NetworkTest;

TEST_F(OmissionTest, NoneRecordedIsAnEmptyList) {
    // Index 0 is already past the end of an empty list, which gives the same code as reading past
    // the last record.
    DS_Omission_T omission{};
    EXPECT_EQ(DSGetOmission(0, &omission), ERR_LIST_EMPTY);
}

TEST_F(OmissionTest, ReadBackInTheOrderFirstRecorded) {
    // The index is the position of the first recording, starting at 0.
    RecordOmission("OU=Sales.O=Acme", "size limit of the server", 12);
    RecordOmission("CN=Ann.O=Acme", "value cut", 1);
    DS_Omission_T omission{};
    ASSERT_EQ(DSGetOmission(0, &omission), 0);
    EXPECT_STREQ(omission.place, "OU=Sales.O=Acme");
    EXPECT_STREQ(omission.reason, "size limit of the server");
    EXPECT_EQ(omission.count, 12u);
    ASSERT_EQ(DSGetOmission(1, &omission), 0);
    EXPECT_STREQ(omission.place, "CN=Ann.O=Acme");
    EXPECT_STREQ(omission.reason, "value cut");
    EXPECT_EQ(omission.count, 1u);
    // The code for one past the last record lets a caller read upwards from 0 until
    // ERR_LIST_EMPTY, without asking for a count.
    EXPECT_EQ(DSGetOmission(2, &omission), ERR_LIST_EMPTY);
    // Reading takes nothing out.
    ASSERT_EQ(DSGetOmission(0, &omission), 0);
    EXPECT_STREQ(omission.place, "OU=Sales.O=Acme");
}

TEST_F(OmissionTest, ThePlaceAndReasonOfARepeatAddItsCount) {
    RecordOmission("O=Acme", "referral not followed", 1);
    RecordOmission("O=Beta", "referral not followed", 1);
    // Both place and reason equal the first record, so that one grows to 1 + 2 = 3 and keeps index
    // 0 ahead of O=Beta.
    RecordOmission("O=Acme", "referral not followed", 2);
    // The same place with another reason is a record of its own, at index 2. A count of 0 is kept
    // as given and does not suppress the record.
    RecordOmission("O=Acme", "entry refused", 0);
    DS_Omission_T omission{};
    ASSERT_EQ(DSGetOmission(0, &omission), 0);
    EXPECT_STREQ(omission.place, "O=Acme");
    EXPECT_EQ(omission.count, 3u);
    ASSERT_EQ(DSGetOmission(1, &omission), 0);
    EXPECT_STREQ(omission.place, "O=Beta");
    ASSERT_EQ(DSGetOmission(2, &omission), 0);
    EXPECT_STREQ(omission.reason, "entry refused");
    EXPECT_EQ(omission.count, 0u);
    EXPECT_EQ(DSGetOmission(3, &omission), ERR_LIST_EMPTY);
}

TEST_F(OmissionTest, CountsStopAtTheLargest) {
    RecordOmission("O=Acme", "size limit", 0xFFFFFFF0u);
    // A plain 32-bit sum would wrap round to 0xF0; the count stays at the largest value instead.
    RecordOmission("O=Acme", "size limit", 0x100u);
    DS_Omission_T omission{};
    ASSERT_EQ(DSGetOmission(0, &omission), 0);
    EXPECT_EQ(omission.count, 0xFFFFFFFFu);
}

TEST_F(OmissionTest, LongTextsAreCutBetweenCharacters) {
    // Longer than the place field, so only the first MAX_DN_CHARS characters come back.
    const std::string place(300, 'p');
    // With the three-byte character the text has 129 bytes. A cut at 127 would keep one byte of
    // that character and leave broken UTF-8, so the whole character goes and 126 bytes remain.
    std::string reason(126, 'r');
    reason += "\xE6\x97\xA5"; // the character that would end in byte 129
    RecordOmission(place, reason, 1);
    DS_Omission_T omission{};
    ASSERT_EQ(DSGetOmission(0, &omission), 0);
    EXPECT_EQ(std::string(omission.place), place.substr(0, MAX_DN_CHARS));
    EXPECT_EQ(std::string(omission.reason), std::string(126, 'r'));
    // The counterpart at the limit: 125 bytes and a two-byte character make exactly 127, so
    // nothing is cut.
    std::string fits(125, 'r');
    fits += "\xC3\xA9"; // ends in byte 127, the last the field holds
    RecordOmission("O=Acme", fits, 1);
    ASSERT_EQ(DSGetOmission(1, &omission), 0);
    EXPECT_EQ(std::string(omission.reason), fits);
}

TEST_F(OmissionTest, ANullRecordIsRefused) {
    // A record exists at index 0, so the refusal comes from the null pointer and not from an empty
    // list.
    RecordOmission("O=Acme", "size limit", 1);
    EXPECT_EQ(DSGetOmission(0, nullptr), ERR_NULL_POINTER);
}

TEST_F(OmissionTest, AStartOfTheClientDropsWhatWasRecorded) {
    RecordOmission("O=Acme", "size limit", 1);
    // The list belongs to one run of the client: a new start must not report omissions of the run
    // before.
    Start(NetworkSnapshot());
    DS_Omission_T omission{};
    EXPECT_EQ(DSGetOmission(0, &omission), ERR_LIST_EMPTY);
}

} // namespace
