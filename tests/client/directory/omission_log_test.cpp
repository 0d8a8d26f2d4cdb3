// The record of what a directory left out: repeats of a place and reason add up, in the order
// first met, and a repeat of one recorded once adds nothing.
#include "client/directory/omissions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace treescan::testing {
namespace {

using client::Omission;
using client::OmissionLog;
using ::testing::ElementsAre;

TEST(OmissionLog, MergesRepeatsOfAPlaceAndReasonInTheOrderFirstMet) {
    OmissionLog log;
    log.Record("ou=a", "size limit", 2);
    log.Record("ou=b", "size limit", 1);
    log.Record("ou=a", "time limit", 0);
    log.Record("ou=a", "size limit", 3);
    EXPECT_THAT(log.All(),
                ElementsAre(Omission{"ou=a", "size limit", 5}, Omission{"ou=b", "size limit", 1},
                            Omission{"ou=a", "time limit", 0}));
}

TEST(OmissionLog, RecordsOnceWhatIsMetAgainOnARead) {
    OmissionLog log;
    log.RecordOnce("cn=x", "value 1 of jpegPhoto cut", 1);
    log.RecordOnce("cn=x", "value 1 of jpegPhoto cut", 1);
    log.RecordOnce("cn=x", "value 2 of jpegPhoto cut", 1);
    EXPECT_THAT(log.All(), ElementsAre(Omission{"cn=x", "value 1 of jpegPhoto cut", 1},
                                       Omission{"cn=x", "value 2 of jpegPhoto cut", 1}));
}

TEST(OmissionLog, ACountThatWouldWrapStaysAtTheLargest) {
    OmissionLog log;
    log.Record("ou=a", "gone", std::numeric_limits<uint32_t>::max() - 1);
    log.Record("ou=a", "gone", 5);
    EXPECT_EQ(log.All().front().count, std::numeric_limits<uint32_t>::max());
}

TEST(OmissionLog, StartsEmpty) {
    EXPECT_TRUE(OmissionLog().All().empty());
}

} // namespace
} // namespace treescan::testing
