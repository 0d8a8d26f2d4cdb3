// The export's table of entries by DN: DN hashes built RDN by RDN agree with the hash of the
// whole DN, escapes and case included; lookups and inserts hold when every key collides and
// when keys share all but a few bytes; a key given again is found, not added.
#include "client/ldif/dn_table.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace treescan::testing {
namespace {

using client::ldif::ChildDnHash;
using client::ldif::DnHash;
using client::ldif::DnTable;
using client::ldif::kTopDnHash;
using client::ldif::ParentDnStart;

struct DnCase {
    std::string_view dn;
    size_t parentStart; // npos for a DN of one RDN
};

TEST(DnHash, IsTheParentsHashWithTheFirstRdn) {
    const DnCase cases[] = {
        {"dc=com", std::string_view::npos},
        {"cn=Bob,ou=People,dc=example,dc=com", 7},
        {"cn=Smith\\, Ann,dc=x", 15},           // an escaped "," is part of the value
        {"cn=back\\\\,dc=x", 10},               // an escaped "\" before a separator
        {"cn=a\\2C\\\\\\,b,ou=c\\,d,dc=x", 13}, // hex escapes and runs of "\"
    };
    for (const DnCase& row : cases) {
        EXPECT_EQ(ParentDnStart(row.dn), row.parentStart) << row.dn;
        const uint64_t hash = DnHash(row.dn);
        if (row.parentStart == std::string_view::npos) {
            EXPECT_EQ(hash, ChildDnHash(kTopDnHash, row.dn)) << row.dn;
            continue;
        }
        const std::string_view parent = row.dn.substr(row.parentStart);
        EXPECT_EQ(hash, ChildDnHash(DnHash(parent), row.dn.substr(0, row.parentStart - 1)))
            << row.dn;
        EXPECT_NE(hash, DnHash(parent)) << row.dn;
    }
}

TEST(DnHash, IgnoresAsciiCaseOnly) {
    EXPECT_EQ(DnHash("CN=Bob,OU=People,DC=Example"), DnHash("cn=bob,ou=people,dc=example"));
    EXPECT_NE(DnHash("cn=b\xc3\x96"
                     "b,dc=x"),
              DnHash("cn=b\xc3\xb6"
                     "b,dc=x")); // Ö and ö
    EXPECT_NE(DnHash("cn=a,cn=b"), DnHash("cn=b,cn=a"));
    EXPECT_NE(DnHash("cn=a\\,cn=b"), DnHash("cn=a,cn=b"));
}

class DnTableTest : public ::testing::Test {
  protected:
    auto KeyOf() const {
        return [this](uint32_t entry) { return std::string_view(keys_[entry]); };
    }
    uint32_t Add(std::string key, uint64_t hash) {
        keys_.push_back(std::move(key));
        return table_.Insert(hash, static_cast<uint32_t>(keys_.size() - 1), KeyOf());
    }
    uint32_t Find(std::string_view key, uint64_t hash) const {
        return table_.Find(hash, key, KeyOf());
    }

    std::vector<std::string> keys_;
    DnTable table_;
};

TEST_F(DnTableTest, EveryKeyFoundWhenAllHashesCollide) {
    constexpr uint32_t kCount = 2000;
    for (uint32_t i = 0; i < kCount; ++i)
        ASSERT_EQ(Add("cn=u" + std::to_string(i) + ",dc=x", 42), DnTable::kNone) << i;
    EXPECT_EQ(table_.Size(), kCount);
    for (uint32_t i = 0; i < kCount; ++i)
        EXPECT_EQ(Find("CN=U" + std::to_string(i) + ",DC=X", 42), i) << i;
    EXPECT_EQ(Find("cn=u" + std::to_string(kCount) + ",dc=x", 42), DnTable::kNone);
    EXPECT_EQ(Find("cn=u1,dc=x", 43), DnTable::kNone);
    // Given again in another case: the first is found and nothing is added.
    EXPECT_EQ(Add("CN=u7,dc=X", 42), 7u);
    EXPECT_EQ(table_.Size(), kCount);
}

TEST_F(DnTableTest, KeysSharingLongPrefixesAndSuffixes) {
    const std::string suffix = ",ou=" + std::string(200, 'a') + ",dc=example,dc=com";
    constexpr uint32_t kCount = 50000; // the table grows many times
    for (uint32_t i = 0; i < kCount; ++i) {
        const std::string key = "cn=User" + std::to_string(i) + suffix;
        ASSERT_EQ(Add(key, DnHash(key)), DnTable::kNone) << i;
    }
    for (uint32_t i = 0; i < kCount; i += 7) {
        const std::string key = "CN=user" + std::to_string(i) + suffix;
        EXPECT_EQ(Find(key, DnHash(key)), i) << i;
    }
    const std::string absent = "cn=User" + std::to_string(kCount) + suffix;
    EXPECT_EQ(Find(absent, DnHash(absent)), DnTable::kNone);
    const std::string again = "cn=User123" + suffix;
    EXPECT_EQ(Add(again, DnHash(again)), 123u);
    EXPECT_EQ(table_.Size(), kCount);
}

TEST_F(DnTableTest, EmptyTableFindsNothing) {
    EXPECT_EQ(Find("dc=x", DnHash("dc=x")), DnTable::kNone);
    EXPECT_EQ(table_.Size(), 0u);
}

} // namespace
} // namespace treescan::testing
