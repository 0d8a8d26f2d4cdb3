// The children of a container in key order: equal keys keep the source's order, and a listing
// that fails part way serves what came before the failure, sorted, and then the failure.
#include "client/entries/sorted_children.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace treescan::testing {
namespace {

using client::entries::Entry;
using client::entries::EntryCursor;
using client::entries::SortedChildren;
using ::testing::ElementsAre;

// Pages of two DNs (each with a value to carry through), failing with fail after failAfter pages.
class ScriptedCursor final : public EntryCursor {
  public:
    ScriptedCursor(std::vector<std::string> dns, size_t failAfter, DSCCODE fail)
        : dns_(std::move(dns)), failAfter_(failAfter), fail_(fail) {}
    DSCCODE Next(std::vector<Entry>& page, bool& done) override {
        page.clear();
        if (pages_++ == failAfter_)
            return fail_;
        for (; next_ < dns_.size() && page.size() < 2; ++next_)
            page.push_back({dns_[next_], {{"description", {"of " + dns_[next_], ""}}}});
        done = next_ == dns_.size();
        return 0;
    }

  private:
    std::vector<std::string> dns_;
    size_t next_ = 0;
    size_t pages_ = 0;
    size_t failAfter_;
    DSCCODE fail_;
};

// Every page of cursor as "dn/description", then the code that ended it.
std::vector<std::string> Drain(EntryCursor& cursor, DSCCODE& ended) {
    std::vector<std::string> seen;
    std::vector<Entry> page;
    for (bool done = false; !done;) {
        if ((ended = cursor.Next(page, done)) != 0)
            break;
        EXPECT_LE(page.size(), 2u);
        for (const Entry& entry : page)
            seen.push_back(entry.dn + "/" + entry.attributes.at(0).values.at(0));
    }
    return seen;
}

// The key: the DN's first letter, so that several DNs share one.
std::string FirstLetter(const Entry& entry) {
    return entry.dn.substr(0, 1);
}

TEST(SortedChildren, EqualKeysKeepTheListingsOrderOverSetAsidePages) {
    auto listing = std::make_unique<ScriptedCursor>(
        std::vector<std::string>{"c2", "a1", "c1", "b1", "a2"}, 99, 0);
    SortedChildren sorted(std::move(listing), FirstLetter, nullptr);
    DSCCODE ended = 0;
    EXPECT_THAT(Drain(sorted, ended),
                ElementsAre("a1/of a1", "a2/of a2", "b1/of b1", "c2/of c2", "c1/of c1"));
    EXPECT_EQ(ended, 0);
}

TEST(SortedChildren, AFailurePartWayComesAfterWhatWasRead) {
    auto listing = std::make_unique<ScriptedCursor>(
        std::vector<std::string>{"d", "b", "c", "a", "e"}, 2, ERR_SYSTEM_ERROR);
    SortedChildren sorted(std::move(listing), FirstLetter, nullptr);
    DSCCODE ended = 0;
    EXPECT_THAT(Drain(sorted, ended), ElementsAre("a/of a", "b/of b", "c/of c", "d/of d"));
    EXPECT_EQ(ended, ERR_SYSTEM_ERROR);
}

TEST(SortedChildren, AFirstPageThatFailsIsTheFailure) {
    auto listing =
        std::make_unique<ScriptedCursor>(std::vector<std::string>{"a"}, 0, ERR_NO_SUCH_ENTRY);
    SortedChildren sorted(std::move(listing), FirstLetter, nullptr);
    DSCCODE ended = 0;
    EXPECT_THAT(Drain(sorted, ended), ElementsAre());
    EXPECT_EQ(ended, ERR_NO_SUCH_ENTRY);
}

// The key of the walk's order, roughly: the first RDN, a to z folded, so that spellings of one
// DN share a key (as the directory's keys do) and distinct entries may too.
std::string FoldedRdn(const Entry& entry) {
    std::string key = entry.dn.substr(0, entry.dn.find(','));
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

// A child the source gives again (a server that repeats itself, a listing read again from its
// start) is served once and counted once, in one page or set aside over several; children whose
// keys are equal but whose DNs differ are all kept.
struct RepeatCase {
    const char* name;
    std::vector<std::string> listed;
    std::vector<std::string> served;
};

class SortedChildrenRepeats : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(SortedChildrenRepeats, EachChildIsServedAndCountedOnce) {
    const RepeatCase& row = GetParam();
    SortedChildren sorted(std::make_unique<ScriptedCursor>(row.listed, 99, 0), FoldedRdn, nullptr);
    DSCCODE ended = 0;
    std::vector<std::string> served;
    for (const std::string& seen : Drain(sorted, ended))
        served.push_back(seen.substr(0, seen.find('/')));
    EXPECT_EQ(served, row.served);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(sorted.Count(), row.served.size());
}

const RepeatCase kRepeatCases[] = {
    {"one_page_twice", {"cn=b,o=x", "cn=b,o=x"}, {"cn=b,o=x"}},
    {"spelled_otherwise_over_pages",
     {"cn=b,o=x", "cn=a,o=x", "CN=B,O=X", "cn=c,o=x", "cn=A, o=x"},
     {"cn=a,o=x", "cn=b,o=x", "cn=c,o=x"}},
    {"read_again_from_the_start",
     {"cn=a,o=x", "cn=b,o=x", "cn=c,o=x", "cn=a,o=x", "cn=b,o=x", "cn=c,o=x", "cn=d,o=x"},
     {"cn=a,o=x", "cn=b,o=x", "cn=c,o=x", "cn=d,o=x"}},
    // One key, two entries (a case-exact naming attribute): both stay, in the source's order.
    {"equal_keys_other_entries",
     {"uid=ab,o=x", "uid=AB,o=y", "uid=ab,o=x"},
     {"uid=ab,o=x", "uid=AB,o=y"}},
};

INSTANTIATE_TEST_SUITE_P(Listings, SortedChildrenRepeats, ::testing::ValuesIn(kRepeatCases),
                         [](const ::testing::TestParamInfo<RepeatCase>& info) {
                             return std::string(info.param.name);
                         });

// A source that reads each entry by its DN and counts the reads; it lists nothing itself.
class ReadBackSource final : public client::entries::EntrySource {
  public:
    const std::string& Name() const override { return name_; }
    DSCCODE NamingContexts(std::vector<std::string>& contexts) override {
        contexts.clear();
        return 0;
    }
    DSCCODE Schema(client::entries::SubschemaTexts&) override { return 0; }
    DSCCODE ReadEntry(const std::string& dn, Entry& entry) override {
        ++reads;
        entry = {dn, {{"description", {"of " + dn}}}};
        return 0;
    }
    DSCCODE ListChildren(const std::string&, std::unique_ptr<EntryCursor>&) override {
        return ERR_INVALID_REQUEST;
    }
    DSCCODE CountChildren(const std::string&, uint32_t&) override { return ERR_INVALID_REQUEST; }
    DSCCODE Search(const std::string&, uint32_t, const client::FilterNode&,
                   std::unique_ptr<EntryCursor>&) override {
        return ERR_INVALID_REQUEST;
    }
    int reads = 0;

  private:
    std::string name_ = "read back";
};

// Children known by their DNs are sorted by them alone and each read once, when it is served.
TEST(SortedChildren, ChildrenKnownByTheirDnsAreEachReadOnceInKeyOrder) {
    ReadBackSource source;
    SortedChildren sorted(std::vector<std::string>{"c2", "a1", "c1", "b1", "a2"}, 2, FirstLetter,
                          source);
    DSCCODE ended = 0;
    EXPECT_THAT(Drain(sorted, ended),
                ElementsAre("a1/of a1", "a2/of a2", "b1/of b1", "c2/of c2", "c1/of c1"));
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(source.reads, 5);
}

} // namespace
} // namespace treescan::testing
