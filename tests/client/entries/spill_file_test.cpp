// Entries set aside and read back: every byte of every part comes back, in any order of reads,
// with appends between the reads.
#include "client/entries/spill_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace treescan::testing {
namespace {

using client::entries::Entry;
using client::entries::SpillFile;

std::vector<Entry> SampleEntries() {
    return {
        {"cn=plain,o=x", {{"cn", {"plain"}}, {"description", {"one", "two", "three"}}}},
        {"cn=empty,o=x", {}},
        {"cn=bytes,o=x", {{"jpegPhoto", {std::string("\0\xff\n\x01", 4), ""}}, {"mail", {}}}},
        {"", {{"objectClass", {"top"}}}},
        {"cn=large,o=x", {{"userCertificate", {std::string(70000, 'z')}}}},
    };
}

void ExpectSame(const Entry& got, const Entry& want) {
    EXPECT_EQ(got.dn, want.dn);
    ASSERT_EQ(got.attributes.size(), want.attributes.size()) << want.dn;
    for (size_t i = 0; i < want.attributes.size(); ++i) {
        EXPECT_EQ(got.attributes[i].description, want.attributes[i].description);
        EXPECT_EQ(got.attributes[i].values, want.attributes[i].values) << want.dn;
    }
}

TEST(SpillFile, EntriesComeBackWholeInEveryOrderOfReads) {
    const std::vector<Entry> entries = SampleEntries();
    SpillFile spill;
    std::vector<uint64_t> offsets(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        ASSERT_EQ(spill.Append(entries[i], offsets[i]), 0);
    // In order, backwards, one twice, and into an entry that held attributes before.
    for (size_t i : {0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 2, 2}) {
        Entry got{"stale", {{"stale", {"stale"}}, {"more", {}}}};
        ASSERT_EQ(spill.Read(offsets[i], got), 0) << i;
        ExpectSame(got, entries[i]);
    }
}

TEST(SpillFile, AppendsBetweenReadsKeepWhatWasWritten) {
    const std::vector<Entry> entries = SampleEntries();
    SpillFile spill;
    std::vector<uint64_t> offsets(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        ASSERT_EQ(spill.Append(entries[i], offsets[i]), 0);
        for (size_t j = 0; j <= i; ++j) {
            Entry got;
            ASSERT_EQ(spill.Read(offsets[j], got), 0);
            ExpectSame(got, entries[j]);
        }
    }
}

TEST(SpillFile, AnOffsetNoEntryWasWrittenAtIsAnError) {
    SpillFile spill;
    Entry got;
    EXPECT_EQ(spill.Read(0, got), ERR_SYSTEM_ERROR); // nothing written yet
    uint64_t first = 0;
    uint64_t second = 0;
    ASSERT_EQ(spill.Append(SampleEntries()[0], first), 0);
    ASSERT_EQ(spill.Append(SampleEntries()[2], second), 0);
    EXPECT_EQ(spill.Read(second + 1000000, got), ERR_SYSTEM_ERROR); // past the end
    EXPECT_EQ(spill.Read(second - 3, got), ERR_SYSTEM_ERROR);       // inside the first record
    ASSERT_EQ(spill.Read(second, got), 0);                          // and still readable after
    ExpectSame(got, SampleEntries()[2]);
}

} // namespace
} // namespace treescan::testing
