// The directory over an entry source, driven through the directory interface over a source in
// memory that counts what it is asked: what the walk costs, what is kept, how entries map.
#include "client/entries/entry_directory.h"

#include "support/named_case.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace treescan::testing {
namespace {

using client::Attribute;
using client::ChildPage;
using client::Continuation;
using client::ObjectId;
using client::ObjectInfo;
using client::TextValue;
using client::entries::Entry;
using client::entries::EntryCursor;
using client::entries::EntryDirectory;
using client::entries::EntrySource;
using ::testing::ElementsAre;

// With two entries to a page even a small container crosses page boundaries: ou=A's five devices
// come as 2, 2 and 1. The tests on kept, dropped and repeated pages place their entries by this
// size, so another value changes which entries share a page and with it what those tests prove.
constexpr size_t kPageSize = 2;

// What the source was asked.
struct Calls {
    // Raised when a cursor is opened, not per page taken from it, so ou=A with its three pages
    // costs one.
    int listings = 0;
    // Raised before the lookup, so a read that finds no entry counts as well.
    int reads = 0;
    int counts = 0;
};

// Holds its own copy of the children and a position in it, so a cursor left half read is
// unaffected by other listings of the same source.
class PagedCursor final : public EntryCursor {
  public:
    explicit PagedCursor(std::vector<Entry> entries) : entries_(std::move(entries)) {}
    // Fills the page from where the last call stopped. The end is reported together with the last
    // entries, not by an extra empty page: four children give two pages, the second one already
    // done. With no children the first call gives an empty page that is done.
    DSCCODE Next(std::vector<Entry>& page, bool& done) override {
        // The caller may pass the same vector again; without clearing, the size test below would
        // count the entries of the page before.
        page.clear();
        for (; next_ < entries_.size() && page.size() < kPageSize; ++next_)
            page.push_back(entries_[next_]);
        done = next_ == entries_.size();
        return 0;
    }

  private:
    std::vector<Entry> entries_;
    size_t next_ = 0;
};

// A tree in memory: entries by DN, children in insertion order.
class MemorySource final : public EntrySource {
  public:
    // Builds both maps in one pass. Parents are found from the DN text alone, so an entry may come
    // before its parent in the list, and the order of siblings in the list is the order in which
    // they are listed.
    MemorySource(Calls& calls, std::vector<Entry> entries, bool cheapRereads)
        : calls_(calls), cheapRereads_(cheapRereads) {
        for (Entry& entry : entries) {
            // The parent is whatever follows the first comma: "cn=a0,ou=A,dc=t" goes under
            // "ou=A,dc=t". The match is on exact text, so the DNs of a test must spell their
            // parent the same way and hold no comma inside an rdn.
            size_t comma = entry.dn.find(',');
            // "dc=t" has no comma and becomes nobody's child; it is reached through NamingContexts
            // instead.
            if (comma != std::string::npos)
                children_[entry.dn.substr(comma + 1)].push_back(entry.dn);
            // Comes after the child has been recorded, since the move empties the entry's dn. A
            // second entry with the same DN would replace the first here, yet be listed twice
            // under its parent.
            entries_[entry.dn] = std::move(entry);
        }
    }
    const std::string& Name() const override { return name_; }
    // Chosen per test through Open, as the directory is expected to keep fewer records of a source
    // that answers true.
    bool CheapRereads() const override { return cheapRereads_; }
    // The single context served as the child of the root. This call is not counted, so listing the
    // root shows up in the counters through the read of dc=t alone.
    DSCCODE NamingContexts(std::vector<std::string>& contexts) override {
        contexts = {"dc=t"};
        return 0;
    }
    // The definitions that the expected syntaxes, class orders and expansions follow from. Some
    // names the tests use are left out, among them shoeSize, modifyTimestamp and the class alias,
    // which shows how undefined names are served.
    DSCCODE Schema(client::entries::SubschemaTexts& texts) override {
        const std::string text = "1.3.6.1.4.1.1466.115.121.1.15";
        texts.attributeTypes = {
            "( 2.5.4.0 NAME 'objectClass' SYNTAX 1.3.6.1.4.1.1466.115.121.1.38 )",
            "( 2.5.4.3 NAME 'cn' SYNTAX " + text + " )",
            "( 2.5.4.11 NAME 'ou' SYNTAX " + text + " )",
            "( 0.9.2342.19200300.100.1.25 NAME 'dc' SYNTAX 1.3.6.1.4.1.1466.115.121.1.26 )",
            "( 2.5.4.13 NAME 'description' SYNTAX " + text + " )",
            "( 2.5.4.34 NAME 'seeAlso' SYNTAX 1.3.6.1.4.1.1466.115.121.1.12 )",
            "( 1.3.6.1.1.1.1.1 NAME 'gidNumber' SYNTAX 1.3.6.1.4.1.1466.115.121.1.27 )",
            "( 0.9.2342.19200300.100.1.60 NAME 'jpegPhoto' SYNTAX 1.3.6.1.4.1.1466.115.121.1.28 )",
            "( 9.9.3 NAME 'expires' SYNTAX 1.3.6.1.4.1.1466.115.121.1.24 )",
        };
        // bigDevice derives from device and device from top, which gives the chain "bigDevice",
        // "device", "top" in the expected results. The order of the MAY lists matters as well: an
        // expansion is expected to give a class's own attributes before those of its superclass.
        texts.objectClasses = {
            "( 2.5.6.0 NAME 'top' ABSTRACT MUST objectClass )",
            "( 1.3.6.1.4.1.1466.344 NAME 'dcObject' SUP top AUXILIARY MUST dc )",
            "( 2.5.6.5 NAME 'organizationalUnit' SUP top STRUCTURAL MUST ou MAY description )",
            "( 2.5.6.14 NAME 'device' SUP top STRUCTURAL MUST cn MAY ( description $ seeAlso ) )",
            "( 9.9.1 NAME 'bigDevice' SUP device STRUCTURAL MAY jpegPhoto )",
            "( 9.9.2 NAME 'grouped' SUP top AUXILIARY MAY gidNumber )",
        };
        return 0;
    }
    // Finds an entry by its exact DN, as a copy. A test that compares this counter before and
    // after a call learns whether the directory answered from what it had kept.
    DSCCODE ReadEntry(const std::string& dn, Entry& entry) override {
        ++calls_.reads;
        auto found = entries_.find(dn);
        if (found == entries_.end())
            return ERR_NO_SUCH_ENTRY;
        entry = found->second;
        return 0;
    }
    // Hands out whole entries, so a directory that keeps them has no need to read a listed child.
    // A DN without children, or one that is unknown, gives an empty cursor and no error.
    DSCCODE ListChildren(const std::string& dn, std::unique_ptr<EntryCursor>& cursor) override {
        ++calls_.listings;
        std::vector<Entry> children;
        // The constructor stored an entry for every name in this list, so the lookup by index adds
        // no blank entries.
        for (const std::string& child : children_[dn])
            children.push_back(entries_[child]);
        cursor = std::make_unique<PagedCursor>(std::move(children));
        return 0;
    }
    // Gives the size of the list of children directly, without opening a cursor, so it leaves the
    // listings counter alone.
    DSCCODE CountChildren(const std::string& dn, uint32_t& count) override {
        ++calls_.counts;
        count = static_cast<uint32_t>(children_[dn].size());
        return 0;
    }
    // Finds nothing, whatever the filter, and is not counted.
    DSCCODE Search(const std::string&, uint32_t, const client::FilterNode&,
                   std::unique_ptr<EntryCursor>& cursor) override {
        cursor = std::make_unique<PagedCursor>(std::vector<Entry>{});
        return 0;
    }

  private:
    // Refers to the fixture's counters, which must outlive this source; a test reads them while
    // the directory owns the source.
    Calls& calls_;
    bool cheapRereads_;
    // A member because Name returns a reference to it.
    std::string name_ = "memory";
    std::map<std::string, Entry> entries_;
    std::map<std::string, std::vector<std::string>> children_;
};

// The hasSubordinates value is taken from the caller and not checked against the tree: a unit said
// to have children needs entries under its DN, and one said to have none must have none. Object
// classes come first in the attributes, a place that tests overwrite by index.
Entry Unit(const std::string& dn, const std::string& ou, bool hasChildren) {
    return {dn,
            {{"objectClass", {"organizationalUnit", "top"}},
             {"ou", {ou}},
             {"hasSubordinates", {hasChildren ? "TRUE" : "FALSE"}}}};
}

// A leaf by its own word. The cn value is separate from the DN, and classes are again at index 0,
// where tests put others in their place.
Entry Device(const std::string& dn, const std::string& cn) {
    return {dn, {{"objectClass", {"device"}}, {"cn", {cn}}, {"hasSubordinates", {"FALSE"}}}};
}

// dc=t holds ou=A (five devices) and ou=B (three devices).
std::vector<Entry> SmallTree() {
    // The order is relied on: index 0 is dc=t, 1 and 2 are the units, 3 to 7 the devices of ou=A
    // and 8 to 10 those of ou=B. One test takes the first entry alone, another inserts between two
    // devices by position.
    std::vector<Entry> entries = {{"dc=t",
                                   {{"objectClass", {"organizationalUnit", "dcObject"}},
                                    {"ou", {"t"}},
                                    {"dc", {"t"}},
                                    {"hasSubordinates", {"TRUE"}}}},
                                  Unit("ou=A,dc=t", "A", true),
                                  Unit("ou=B,dc=t", "B", true)};
    // The rdns run from cn=a0 to cn=a4 while the cn value is "a" for each of them, so a test can
    // tell a name taken from the DN from one taken from the attribute, and a leaf of ou=A from one
    // of ou=B.
    for (int i = 0; i < 5; ++i)
        entries.push_back(Device("cn=a" + std::to_string(i) + ",ou=A,dc=t", "a"));
    for (int i = 0; i < 3; ++i)
        entries.push_back(Device("cn=b" + std::to_string(i) + ",ou=B,dc=t", "b"));
    return entries;
}

// Owns the counters and the directory under test, and offers the steps of a walk: Open a tree,
// List a container to its end, then ask for names and information by id. Ids come from the
// directory that is open, so they must not be carried over a second Open.
class EntryDirectoryTest : public ::testing::Test {
  protected:
    // Replaces the directory but leaves the counters as they are, since every source opened by a
    // test shares them. The assertion ends this helper alone, not the test that called it.
    void Open(std::vector<Entry> entries, bool cheapRereads = false) {
        std::string error;
        directory_ = EntryDirectory::Create(
            std::make_unique<MemorySource>(calls_, entries, cheapRereads), error);
        ASSERT_TRUE(directory_) << error;
    }

    // Every child of parent, page by page, with each child's information asked as a listing
    // does; visit is called for the children of each page before the next page is asked for,
    // as the walk reports the leaves of each portion.
    std::vector<ObjectId> List(
        ObjectId parent, const std::function<void(ObjectId)>& visit = [](ObjectId) {}) {
        // Collects the ids over all pages, so the caller gets them in the order served even where
        // the directory has since dropped the records behind them.
        std::vector<ObjectId> all;
        Continuation from;
        while (true) {
            ChildPage page;
            EXPECT_EQ(directory_->Children(parent, from, page), 0);
            // The ids, the last flag and the continuation are taken out of the page first, because
            // ListedInfo and the visits below call the directory again before they are used.
            std::vector<ObjectId> children(page.children.begin(), page.children.end());
            bool last = page.last;
            Continuation next = page.next;
            // Information is asked for the whole page before the first visit, so a visit runs when
            // its page has been fully described but the next one has not been fetched.
            for (ObjectId child : children) {
                ObjectInfo info;
                EXPECT_EQ(directory_->ListedInfo(child, info), 0);
                all.push_back(child);
            }
            for (ObjectId child : children)
                visit(child);
            if (last)
                return all;
            from = next;
        }
    }

    // Takes the directory's form of a name, parts joined by "." with the context last: the
    // source's "ou=A,dc=t" is asked for as "ou=A.dc=t". A name that does not resolve fails the
    // test and leaves kNoObject as the result.
    ObjectId Resolved(const std::string& name) {
        ObjectId id = client::kNoObject;
        EXPECT_EQ(directory_->Resolve(name, id), 0);
        return id;
    }

    // Asks Info and copies the name out of it. This is not free of cost: it can make the directory
    // read an entry again when its record was dropped, so tests that count reads place this call
    // with care.
    std::string FullName(ObjectId id) {
        ObjectInfo info;
        EXPECT_EQ(directory_->Info(id, info), 0);
        return std::string(info.fullName);
    }

    // Declared before the directory so that it is destroyed after it: the source inside the
    // directory holds a reference to these counters.
    Calls calls_;
    std::unique_ptr<EntryDirectory> directory_;
};

TEST_F(EntryDirectoryTest, TheWalkCostsOneListingPerContainerAndNoCountsOrReadsOfListedEntries) {
    Open(SmallTree());
    // Id 0 is the root, whose children are the naming contexts.
    std::vector<ObjectId> contexts = List(0);
    ASSERT_EQ(contexts.size(), 1u);
    std::vector<ObjectId> units = List(contexts[0]);
    ASSERT_EQ(units.size(), 2u);
    int readsBefore = calls_.reads; // the naming context, read for the root's listing
    std::vector<uint32_t> counts;
    // Each unit is listed before its Info is asked; in the other order the size would have to come
    // from a count.
    for (ObjectId unit : units) {
        // As the walk: the container listed, then its header read by its name.
        List(unit, [&](ObjectId leaf) {
            std::span<const Attribute> attributes;
            EXPECT_EQ(directory_->Attributes(leaf, attributes), 0);
            // Going from id to name and back must give the same id while the leaf's page is
            // current, and the read counter checked at the end shows that this did not reach the
            // source.
            EXPECT_EQ(Resolved(FullName(leaf)), leaf);
        });
        EXPECT_EQ(Resolved(FullName(unit)), unit);
        ObjectInfo info;
        EXPECT_EQ(directory_->Info(unit, info), 0);
        counts.push_back(info.subordinates);
    }
    ObjectInfo context;
    EXPECT_EQ(directory_->Info(contexts[0], context), 0);
    EXPECT_EQ(context.subordinates, 2u);
    EXPECT_THAT(counts, ElementsAre(5u, 3u));
    // One for dc=t, one for ou=A and one for ou=B. The root's children come from NamingContexts
    // and the devices are leaves, so neither adds a listing.
    EXPECT_EQ(calls_.listings, 3);
    EXPECT_EQ(calls_.reads, readsBefore);
    // The source says only hasSubordinates TRUE: each count is the size of the listing.
    EXPECT_EQ(calls_.counts, 0);
}

// A container asked for before it is listed (a starting object's header, a search match) is
// counted by a search of its own; a listing's record of it waits for its listing.
TEST_F(EntryDirectoryTest, AContainerNotListedYetIsCountedWhenItsInformationIsAsked) {
    Open(SmallTree());
    // Reached by name, so no listing of dc=t or of the unit itself has happened yet.
    const ObjectId unit = Resolved("ou=A.dc=t");
    ObjectInfo listed;
    // The form of the question a listing asks: it tells that the unit is a container but must not
    // cost a count, or a walk would pay one search for each container it passes.
    EXPECT_EQ(directory_->ListedInfo(unit, listed), 0);
    EXPECT_EQ(listed.flags & DS_CONTAINER_ENTRY, DS_CONTAINER_ENTRY);
    EXPECT_EQ(calls_.counts, 0);
    ObjectInfo info;
    // The full question needs the number of children, and with no listing to take it from the
    // source is asked once.
    EXPECT_EQ(directory_->Info(unit, info), 0);
    EXPECT_EQ(info.subordinates, 5u);
    EXPECT_EQ(calls_.counts, 1);
    // Counted once: the listing and the header after it ask nothing more.
    List(unit);
    EXPECT_EQ(directory_->Info(unit, info), 0);
    EXPECT_EQ(info.subordinates, 5u);
    EXPECT_EQ(calls_.counts, 1);
}

// The ids of a large container's children are forgotten some pages after the walk has passed
// them: an old id then names nothing (never another entry), and the name gives the entry again.
TEST_F(EntryDirectoryTest, IdsLongDroppedNameNothingAndTheirNamesFindTheEntryAgain) {
    // 6000 children at two to a page make 3000 pages, enough for the directory to give up the ids
    // of the first ones.
    std::vector<Entry> entries = SmallTree();
    entries.push_back(Unit("ou=Wide,dc=t", "Wide", true));
    constexpr int kChildren = 6000;
    for (int i = 0; i < kChildren; ++i) {
        // Starting at 100000 keeps the number at six digits, so name order equals number order:
        // the first child is w100000 and the last w105999.
        const std::string cn = "w" + std::to_string(100000 + i);
        entries.push_back(Device("cn=" + cn + ",ou=Wide,dc=t", cn));
    }
    Open(entries);
    std::vector<ObjectId> children = List(Resolved("ou=Wide.dc=t"));
    ASSERT_EQ(children.size(), static_cast<size_t>(kChildren));
    // Let the walk go elsewhere, as it does after the last leaf of a container.
    List(Resolved("ou=B.dc=t"));
    ObjectInfo info;
    // A forgotten id is an error, unlike an id whose record alone was dropped, which is read again
    // by its name. The caller has to come back with the name, as below.
    EXPECT_EQ(directory_->Info(children.front(), info), ERR_NO_SUCH_ENTRY);
    // The end of the same container is still known after the walk has moved on to ou=B, so its id
    // keeps working.
    EXPECT_EQ(directory_->Info(children.back(), info), 0);
    EXPECT_EQ(std::string(info.fullName), "cn=w105999.ou=Wide.dc=t");
    // The name leads to the entry once more, but under a new id, since the old one has been given
    // up.
    const ObjectId again = Resolved("cn=w100000.ou=Wide.dc=t");
    EXPECT_NE(again, children.front());
    EXPECT_EQ(FullName(again), "cn=w100000.ou=Wide.dc=t");
    // Ids are not given twice: none of the old ones names the entry read again.
    EXPECT_EQ(std::count(children.begin(), children.end(), again), 0);
}

// An entry whose full name would be longer than a name may be is left out with its subtree and
// recorded; its siblings before and after it are served.
TEST_F(EntryDirectoryTest, AnEntryThatCannotBeNamedIsLeftOutAloneAndRecorded) {
    std::vector<Entry> entries = SmallTree();
    // 3 + 300 + 10 characters make 313, over the 256 bytes that the recorded omission gives as the
    // limit.
    const std::string longDn = "cn=" + std::string(300, 'x') + ",ou=A,dc=t";
    // Position 5 lies between cn=a1 and cn=a2, so the source's middle page holds the bad entry
    // together with a good one. That shows the page is not dropped along with the entry.
    entries.insert(entries.begin() + 5, Device(longDn, "long"));
    Open(entries);
    std::vector<std::string> names;
    for (ObjectId child : List(Resolved("ou=A.dc=t")))
        names.push_back(FullName(child));
    EXPECT_THAT(names, ElementsAre("cn=a0.ou=A.dc=t", "cn=a1.ou=A.dc=t", "cn=a2.ou=A.dc=t",
                                   "cn=a3.ou=A.dc=t", "cn=a4.ou=A.dc=t"));
    // The record carries the DN as the source spells it, with commas, and there must be exactly
    // one although the listing ran over several pages.
    EXPECT_THAT(
        directory_->Omissions(),
        ElementsAre(client::Omission{
            longDn, "entry and its subtree not reported: its full name is over 256 bytes", 0}));
}

// Children the source lists out of order come in the walk's name order (a to z folded onto A
// to Z, bytes unsigned, the rdn followed by "."), across pages, whether the directory sets the
// later pages aside or reads them again from a source that rereads cheaply.
TEST_F(EntryDirectoryTest, ChildrenComeInNameOrderAcrossPages) {
    // Both ways of getting back to later pages must give the same order, so the tree is opened
    // once for each kind of source.
    for (bool cheapRereads : {false, true}) {
        std::vector<Entry> entries = {SmallTree()[0], Unit("ou=U,dc=t", "U", true)};
        // Nine names over five source pages, each picked for a rule. "a!" comes before "a" because
        // "!" sorts below the "." that ends the rdn. "_x" comes last because "_" lies above "Z";
        // folding to lower case would put it before "a". "ab" before "AC" and "b" before "Beta"
        // need the folding itself.
        for (const char* cn : {"zeta", "AC", "_x", "ab", "a", "Beta", "a!", "ZZ", "b"})
            entries.push_back(Device(std::string("cn=") + cn + ",ou=U,dc=t", cn));
        Open(entries, cheapRereads);
        std::vector<std::string> names;
        for (ObjectId child : List(Resolved("ou=U.dc=t")))
            names.push_back(FullName(child));
        EXPECT_THAT(names, ElementsAre("cn=a!.ou=U.dc=t", "cn=a.ou=U.dc=t", "cn=ab.ou=U.dc=t",
                                       "cn=AC.ou=U.dc=t", "cn=b.ou=U.dc=t", "cn=Beta.ou=U.dc=t",
                                       "cn=zeta.ou=U.dc=t", "cn=ZZ.ou=U.dc=t", "cn=_x.ou=U.dc=t"))
            << (cheapRereads ? "read again" : "set aside");
    }
}

TEST_F(EntryDirectoryTest, ANameInAnotherCaseIsTheSameObjectAndKeepsItsListingOnThePath) {
    Open(SmallTree());
    ObjectId unit = Resolved("ou=A.dc=t");
    // Both the attribute type and the value differ in case, in every part of the name, and the id
    // must still be the one given first.
    EXPECT_EQ(Resolved("OU=a.DC=T"), unit);
    List(Resolved("dc=t"));
    // Taken after dc=t was listed, so what follows can add the unit's listing and no second one
    // for dc=t.
    const int listings = calls_.listings;
    // The unit's listing is inside its context's, so the context's stays on the path: its
    // pages are served again without listing it anew.
    List(unit);
    List(Resolved("DC=T"));
    EXPECT_EQ(calls_.listings, listings + 1);
}

TEST_F(EntryDirectoryTest, AskingForAPageAgainServesTheSamePage) {
    Open(SmallTree());
    ObjectId unit = Resolved("ou=A.dc=t");
    ChildPage first;
    // An empty continuation asks for the first page; it is used again below to go back to the
    // start.
    ASSERT_EQ(directory_->Children(unit, {}, first), 0);
    std::vector<ObjectId> firstIds(first.children.begin(), first.children.end());
    ChildPage second;
    ASSERT_EQ(directory_->Children(unit, first.next, second), 0);
    std::vector<ObjectId> secondIds(second.children.begin(), second.children.end());
    ChildPage again;
    ASSERT_EQ(directory_->Children(unit, first.next, again), 0);
    // The ids must match, not just the entries behind them: a page served again may not give its
    // children new ids.
    EXPECT_EQ(std::vector<ObjectId>(again.children.begin(), again.children.end()), secondIds);
    // Goes back by two pages' distance from the end of what was read, to the start, after the
    // second page has been served twice.
    ASSERT_EQ(directory_->Children(unit, {}, again), 0);
    EXPECT_EQ(std::vector<ObjectId>(again.children.begin(), again.children.end()), firstIds);
    EXPECT_EQ(firstIds.size(), kPageSize);
    // Five children leave one more for a third page, so the pages compared here are both full and
    // neither is the end of the listing.
    EXPECT_FALSE(second.last);
}

TEST_F(EntryDirectoryTest, EntriesOfThePageBeforeTheLastAreReadByNameWithoutAskingTheSource) {
    Open(SmallTree());
    ObjectId unit = Resolved("ou=A.dc=t");
    ChildPage first;
    ASSERT_EQ(directory_->Children(unit, {}, first), 0);
    std::vector<ObjectId> firstIds(first.children.begin(), first.children.end());
    ChildPage second;
    ASSERT_EQ(directory_->Children(unit, first.next, second), 0);
    // Taken after the second page was fetched, so any read from here on would mean that the first
    // page's entries were not kept.
    int reads = calls_.reads;
    // The walk may still read the end of a page when it has asked for the next one; it names
    // the entries rooted (with a trailing ".").
    for (ObjectId leaf : firstIds) {
        std::string name = FullName(leaf);
        // The rooted form and the plain form must lead to the same id, and neither may cost a
        // read.
        EXPECT_EQ(Resolved(name + "."), leaf);
        EXPECT_EQ(Resolved(name), leaf);
    }
    EXPECT_EQ(calls_.reads, reads);
}

TEST_F(EntryDirectoryTest, EntriesOfContainersTheWalkLeftAreReadAgainWhenAsked) {
    Open(SmallTree());
    ObjectId context = List(0).front();
    std::vector<ObjectId> units = List(context);
    std::vector<ObjectId> leavesOfA = List(units[0]);
    List(units[1]); // ou=B: the walk has left ou=A
    int reads = calls_.reads;
    EXPECT_EQ(FullName(units[0]), "ou=A.dc=t"); // held by the listing of dc=t, on the path
    EXPECT_EQ(calls_.reads, reads);
    // The leaf's record went when the walk listed ou=B, but its id is still known, so the
    // directory reads the entry by itself and the caller sees no error.
    EXPECT_EQ(FullName(leavesOfA.back()), "cn=a4.ou=A.dc=t");
    // One read for the leaf, which shows both that its record was gone and that reading it did not
    // bring back its container as well.
    EXPECT_EQ(calls_.reads, reads + 1);
}

TEST_F(EntryDirectoryTest, AttributesReadAgainAfterTheirRecordWasDroppedAreTheEntrysOwn) {
    Open(SmallTree());
    std::vector<ObjectId> units = List(List(0).front());
    // The last leaf is taken because it lies on the last page of ou=A, so before the walk moves on
    // its record is still at hand.
    ObjectId leaf = List(units[0]).back();
    // Gives the first cn value, or "none" for an object without that attribute, which is what a
    // unit must answer.
    auto cnOf = [&](ObjectId object) {
        std::span<const Attribute> attributes;
        EXPECT_EQ(directory_->Attributes(object, attributes), 0);
        for (const Attribute& attribute : attributes) {
            if (attribute.name == "cn")
                return std::get<client::TextValue>(attribute.values.at(0)).text;
        }
        return std::string("none");
    };
    // Asked twice in a row so that an answer repeated for the same object is covered before its
    // record is dropped.
    EXPECT_EQ(cnOf(leaf), "a");
    EXPECT_EQ(cnOf(leaf), "a");
    List(units[1]); // the walk leaves ou=A: its leaves are dropped
    int reads = calls_.reads;
    EXPECT_EQ(cnOf(leaf), "a");
    EXPECT_EQ(calls_.reads, reads + 1);
    // The unit has no cn, so a value left over from the leaf just read again would show up here.
    EXPECT_EQ(cnOf(units[1]), "none"); // another object right after
}

// The filter that comes with an object's attributes holds each of their names in any case: for
// the root, for records made in the storage of dropped ones and for entries read again.
TEST_F(EntryDirectoryTest, FilteredAttributesComeWithAFilterOfTheirNames) {
    Open(SmallTree());
    std::vector<ObjectId> units = List(List(0).front());
    std::vector<ObjectId> objects = List(units[0]);
    std::vector<ObjectId> leavesOfB = List(units[1]); // the leaves of ou=A are dropped
    objects.insert(objects.end(), leavesOfB.begin(), leavesOfB.end());
    // Adds the root, which has no entry in the source, and the two containers to the leaves of
    // both units.
    objects.insert(objects.end(), {0, units[0], units[1]});
    for (ObjectId object : objects) {
        // The name for the trace is asked through Info, so a dropped leaf of ou=A has already been
        // read again when its attributes are asked.
        SCOPED_TRACE(FullName(object));
        std::span<const Attribute> attributes;
        client::NameFilter names;
        ASSERT_EQ(directory_->FilteredAttributes(object, attributes, names), 0);
        std::span<const Attribute> unfiltered;
        ASSERT_EQ(directory_->Attributes(object, unfiltered), 0);
        // Same address, not just same content: asking for the filter must serve the very
        // attributes that the plain call serves.
        EXPECT_EQ(attributes.data(), unfiltered.data());
        ASSERT_EQ(attributes.size(), unfiltered.size());
        // The filter is asked with folded names, the form in which it must find an attribute
        // whatever the case of its spelling. Names the object does not hold are not asked, so
        // nothing is tested about them.
        for (const Attribute& attribute : attributes)
            EXPECT_TRUE(names.MayHold(client::FoldName(attribute.name))) << attribute.name;
    }
}

TEST_F(EntryDirectoryTest, ContainersOfEarlierPagesAreKeptUnlessTheSourceRereadsCheaply) {
    for (bool cheap : {false, true}) {
        SCOPED_TRACE(cheap ? "cheap rereads" : "a server");
        // Assigned in place, since the sources hold a reference to this object. The counts of the
        // first round would otherwise run on into the second.
        calls_ = {};
        std::vector<Entry> entries = SmallTree();
        for (std::string unit : {"C", "D", "E"}) { // dc=t lists in three pages
            entries.push_back(Unit("ou=" + unit + ",dc=t", unit, true));
            // Gives each unit a child, so its hasSubordinates TRUE is true of the tree.
            entries.push_back(Device("cn=x,ou=" + unit + ",dc=t", "x"));
        }
        Open(entries, cheap);
        // Five units make the pages A and B, C and D, then E. The units themselves are not listed
        // here, so the walk is still inside dc=t when the names are asked.
        std::vector<ObjectId> units = List(List(0).front());
        ASSERT_EQ(units.size(), 5u);
        int reads = calls_.reads;
        EXPECT_EQ(FullName(units[2]), "ou=C.dc=t"); // on the page before the last
        EXPECT_EQ(calls_.reads, reads);
        EXPECT_EQ(FullName(units[0]), "ou=A.dc=t"); // on the first page
        // The first page lies two back. Its containers must still be held for a source where
        // reading is dear, while a cheap source may be asked again, at a cost of one read.
        EXPECT_EQ(calls_.reads, reads + (cheap ? 1 : 0));
    }
}

TEST_F(EntryDirectoryTest, AContainerTheSourceSaysIsEmptyIsNotListed) {
    std::vector<Entry> entries = SmallTree();
    // Has no children in the tree and says so, which lets the directory answer without asking.
    entries.push_back(Unit("ou=E,dc=t", "E", false));
    Open(entries);
    std::vector<ObjectId> units = List(List(0).front());
    ASSERT_EQ(units.size(), 3u);
    ObjectInfo info;
    ASSERT_EQ(directory_->Info(units[2], info), 0);
    // An empty unit is still a container: the flag stands although there are no children, while a
    // device, listed elsewhere in these tests, has no flags at all.
    EXPECT_NE(info.flags & DS_CONTAINER_ENTRY, 0u);
    EXPECT_EQ(info.subordinates, 0u);
    int listings = calls_.listings;
    // The page served is empty and marked as the last, or List would not come to its end.
    EXPECT_THAT(List(units[2]), ::testing::IsEmpty());
    EXPECT_EQ(calls_.listings, listings);
}

TEST_F(EntryDirectoryTest, ClassesAreTheStructuralClassItsSupersThenTheAuxiliaries) {
    Entry entry = Device("cn=x,dc=t", "x");
    // The values are shuffled on purpose to the reader's eye: the auxiliary comes first and top
    // before the classes derived from it, so the expected order can only come from the schema.
    entry.attributes[0].values = {"grouped", "top", "bigDevice", "device"};
    entry.attributes.push_back({"gidNumber", {"7"}});
    // An attribute with an option is not defined in the schema by that name, so it has to take its
    // definition from plain cn.
    entry.attributes.push_back({"cn;lang-de", {"iks"}});
    std::vector<Entry> entries = SmallTree();
    entries.push_back(entry);
    Open(entries);
    ObjectId id = Resolved("cn=x.dc=t");
    ObjectInfo info;
    ASSERT_EQ(directory_->Info(id, info), 0);
    // bigDevice is the most derived class, followed by its chain up to top; grouped, the
    // auxiliary, comes after top although the entry names it first.
    EXPECT_THAT(std::vector<std::string>(info.classes.begin(), info.classes.end()),
                ElementsAre("bigDevice", "device", "top", "grouped"));
    std::span<const Attribute> attributes;
    ASSERT_EQ(directory_->Attributes(id, attributes), 0);
    std::vector<std::string> names;
    for (const Attribute& attribute : attributes)
        names.push_back(attribute.name);
    // Object classes are served under another name and come first. The rest keep the entry's
    // order, and hasSubordinates is not served.
    EXPECT_THAT(names, ElementsAre("Object Class", "cn", "gidNumber", "cn;lang-de"));

    // The base class's expansion, asked after the entry was read, adds what it holds beyond
    // its structural class; another class's does not.
    const client::ClassDef* base = nullptr;
    ASSERT_EQ(directory_->FindClass("bigDevice", base), 0);
    const client::ClassDef* expanded = nullptr;
    ASSERT_EQ(directory_->ExpandClass(*base, expanded), 0);
    // First bigDevice's own jpegPhoto, then the two that device allows, then what this entry holds
    // beyond those: gidNumber, which belongs to grouped, and the option of cn.
    EXPECT_THAT(expanded->optional,
                ElementsAre("jpegPhoto", "description", "seeAlso", "gidNumber", "cn;lang-de"));
    const client::ClassDef* device = nullptr;
    ASSERT_EQ(directory_->FindClass("device", device), 0);
    ASSERT_EQ(directory_->ExpandClass(*device, expanded), 0);
    EXPECT_THAT(expanded->optional, ElementsAre("description", "seeAlso"));

    const client::AttributeDef* option = nullptr;
    // The lookup ignores case and gives the spelling of the entry, with the same syntax that cn
    // itself is served with.
    ASSERT_EQ(directory_->FindAttribute("CN;LANG-DE", option), 0);
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->name, "cn;lang-de");
    EXPECT_EQ(option->syntax, 3u);
}

TEST_F(EntryDirectoryTest, EntriesBuiltAfterRicherOnesWereDroppedHoldOnlyTheirOwn) {
    // ou=A's devices hold more classes, attributes and values than ou=B's, which are built
    // once A's are dropped.
    std::vector<Entry> entries = SmallTree();
    for (Entry& entry : entries) {
        // The comma in front keeps the unit ou=A itself out, since its DN starts with "ou=A"; its
        // devices alone are made richer.
        if (entry.dn.find(",ou=A,") == std::string::npos)
            continue;
        // Neither device nor top is named, and alias is not in the schema, yet it must set the
        // alias flag below.
        entry.attributes[0].values = {"grouped", "bigDevice", "alias"};
        entry.attributes.push_back({"gidNumber", {"7", "8"}});
        entry.attributes.push_back({"description", {"one", "two", "three"}});
        entry.attributes.push_back({"cn;lang-de", {"iks"}});
        entry.attributes.push_back({"seeAlso", {"cn=b0,ou=B,dc=t"}});
        entry.attributes.push_back({"modifyTimestamp", {"20240102030405Z"}});
    }
    Open(entries);
    std::vector<ObjectId> units = List(List(0).front());
    ObjectId rich = List(units[0]).front();
    ObjectInfo info;
    ASSERT_EQ(directory_->Info(rich, info), 0);
    // Makes sure that the flag was really set on an entry of ou=A; otherwise its absence on the
    // later ones would prove nothing.
    EXPECT_EQ(info.flags & DS_ALIAS_ENTRY, DS_ALIAS_ENTRY);
    // Listing ou=B makes the walk leave ou=A, so these leaves are built after the rich records are
    // dropped.
    std::vector<ObjectId> plain = List(units[1]);
    for (ObjectId leaf : plain) {
        SCOPED_TRACE(FullName(leaf));
        ASSERT_EQ(directory_->Info(leaf, info), 0);
        // The entry names device alone; top is added from the schema. Leftover values would show
        // here as bigDevice or grouped.
        EXPECT_THAT(std::vector<std::string>(info.classes.begin(), info.classes.end()),
                    ElementsAre("device", "top"));
        EXPECT_EQ(info.flags, 0u);
        // These devices carry no modifyTimestamp, so the time must be zero and not that of a
        // dropped entry.
        EXPECT_EQ(info.modified, 0);
        std::span<const Attribute> attributes;
        ASSERT_EQ(directory_->Attributes(leaf, attributes), 0);
        // Object classes and cn. The value counts below matter too, because description had three
        // values and gidNumber two in the records before.
        ASSERT_EQ(attributes.size(), 2u);
        EXPECT_EQ(attributes[0].name, "Object Class");
        ASSERT_EQ(attributes[0].values.size(), 2u);
        EXPECT_EQ(std::get<client::TextValue>(attributes[0].values[1]).text, "top");
        EXPECT_EQ(attributes[1].name, "cn");
        ASSERT_EQ(attributes[1].values.size(), 1u);
        EXPECT_EQ(std::get<client::TextValue>(attributes[1].values[0]).text, "b");
        const client::ClassDef* device = nullptr;
        ASSERT_EQ(directory_->FindClass("device", device), 0);
        const client::ClassDef* expanded = nullptr;
        ASSERT_EQ(directory_->ExpandClass(*device, expanded), 0);
        // gidNumber and cn;lang-de were extras of ou=A's devices and may not linger in an
        // expansion asked after a device of ou=B.
        EXPECT_THAT(expanded->optional, ElementsAre("description", "seeAlso"));
    }
}

TEST_F(EntryDirectoryTest, SiblingsListedOneAfterTheOtherHaveTheClassesOfTheirOwnValues) {
    std::vector<Entry> entries = SmallTree();
    entries.push_back(Unit("ou=C,dc=t", "C", true));
    // The reference returned points into the vector and is good only until the next sibling is
    // added, so each use is finished within its own statement.
    auto sibling = [&](const std::string& cn, std::vector<std::string> classes) -> Entry& {
        Entry& entry = entries.emplace_back(Device("cn=" + cn + ",ou=C,dc=t", cn));
        entry.attributes[0].values = std::move(classes);
        return entry;
    };
    // The order is the point: neighbours share some of their class values but not all, so a result
    // carried over from the sibling before would be wrong. p5 repeats p1 after four others, and p4
    // names the same classes as p3 without holding gidNumber.
    sibling("p1", {"device"});
    // objectClass names device alone, and structuralObjectClass then makes it a bigDevice, which
    // must also bring in the chain above that class.
    sibling("p2", {"device"}).attributes.push_back({"structuralObjectClass", {"bigDevice"}});
    sibling("p3", {"device", "grouped"}).attributes.push_back({"gidNumber", {"7"}});
    sibling("p4", {"device", "grouped"});
    sibling("p5", {"device"});
    // Active Directory names the whole chain of structural classes: the most derived counts,
    // in whichever order they come.
    sibling("p6", {"device"})
        .attributes.push_back({"structuralObjectClass", {"top", "device", "bigDevice"}});
    sibling("p7", {"device"}).attributes.push_back({"structuralObjectClass", {"bigDevice", "top"}});
    sibling("p8", {"device"}).attributes.push_back({"structuralObjectClass", {"top", "device"}});
    Open(entries);
    std::vector<std::vector<std::string>> classes;
    for (ObjectId child : List(Resolved("ou=C.dc=t"))) {
        ObjectInfo info;
        EXPECT_EQ(directory_->Info(child, info), 0);
        classes.emplace_back(info.classes.begin(), info.classes.end());
    }
    using Classes = std::vector<std::string>;
    // p6 and p7 give the chain in opposite orders and must agree. p8's chain stops at device, so
    // it must not take over bigDevice from p7.
    EXPECT_THAT(classes,
                ElementsAre(Classes{"device", "top"}, Classes{"bigDevice", "device", "top"},
                            Classes{"device", "top", "grouped"},
                            Classes{"device", "top", "grouped"}, Classes{"device", "top"},
                            Classes{"bigDevice", "device", "top"},
                            Classes{"bigDevice", "device", "top"}, Classes{"device", "top"}));
}

TEST_F(EntryDirectoryTest, SiblingsListedOneAfterTheOtherServeTheAttributesOfTheirOwnLines) {
    std::vector<Entry> entries = SmallTree();
    entries.push_back(Unit("ou=C,dc=t", "C", true));
    // Puts the given attributes between the object classes and cn, so cn is the last one served
    // for each sibling and anything missing or left over shows before it.
    auto sibling = [&](const std::string& cn,
                       std::vector<client::entries::EntryAttribute> attributes) {
        Entry& entry = entries.emplace_back(Device("cn=" + cn + ",ou=C,dc=t", cn));
        entry.attributes.insert(entry.attributes.begin() + 1, attributes.begin(), attributes.end());
    };
    sibling("p1", {{"description", {"d"}}});
    // Differs from p1 in case alone, and must be served with the schema's spelling.
    sibling("p2", {{"DESCRIPTION", {"d"}}});
    sibling("p3", {{"description;lang-de", {"d"}}});
    // The entry now says hasSubordinates twice, and neither may be served nor disturb the
    // attribute that follows.
    sibling("p4", {{"hasSubordinates", {"FALSE"}}, {"seeAlso", {"cn=p1,ou=C,dc=t"}}});
    // Neither name is in the schema. Both are still served, with syntax 0, and the timestamp must
    // set the modification time as well.
    sibling("p5", {{"shoeSize", {"9"}}, {"modifyTimestamp", {"20240102030405Z"}}});
    // The same lines as p1, after siblings whose lines differ.
    sibling("p6", {{"description", {"d"}}});
    Open(entries);
    std::vector<std::vector<std::string>> served;
    std::vector<int32_t> modified;
    for (ObjectId child : List(Resolved("ou=C.dc=t"))) {
        std::span<const Attribute> attributes;
        EXPECT_EQ(directory_->Attributes(child, attributes), 0);
        std::vector<std::string>& names = served.emplace_back();
        // Skips the object classes, which come first for every entry.
        for (const Attribute& attribute : attributes.subspan(1))
            names.push_back(attribute.name + "/" + std::to_string(attribute.syntax));
        ObjectInfo info;
        EXPECT_EQ(directory_->Info(child, info), 0);
        modified.push_back(info.modified);
    }
    using Names = std::vector<std::string>;
    EXPECT_THAT(served,
                ElementsAre(Names{"description/3", "cn/3"}, Names{"description/3", "cn/3"},
                            Names{"description;lang-de/3", "cn/3"}, Names{"seeAlso/1", "cn/3"},
                            Names{"shoeSize/0", "modifyTimestamp/0", "cn/3"},
                            Names{"description/3", "cn/3"}));
    // 20240102030405Z is 1704067200 for the start of 2024, plus 86400 for one day and 11045 for
    // 03:04:05, which makes 1704164645. The zero after it shows that p6 does not inherit p5's
    // time.
    EXPECT_THAT(modified, ElementsAre(0, 0, 0, 0, 1704164645, 0));
}

TEST_F(EntryDirectoryTest, TheBaseClassExpansionFollowsTheEntryReadLast) {
    // Three entries of one class: with an extra, with none, with another extra; the first
    // read again after the others.
    std::vector<Entry> entries = SmallTree();
    for (const char* cn : {"x", "y", "z"}) {
        Entry entry = Device(std::string("cn=") + cn + ",dc=t", cn);
        entry.attributes[0].values = {"bigDevice"};
        entries.push_back(entry);
    }
    // Counted from the end, these are cn=x and cn=z; cn=y in between stays without an extra.
    entries[entries.size() - 3].attributes.push_back({"gidNumber", {"7"}});
    entries[entries.size() - 1].attributes.push_back({"cn;lang-de", {"iks"}});
    Open(entries);
    const client::ClassDef* base = nullptr;
    ASSERT_EQ(directory_->FindClass("bigDevice", base), 0);
    // Reads the entry first and expands the class second, as the expansion depends on that order.
    // The list is returned as a copy, so a later expansion cannot change a result already taken.
    auto optionalAfterReading = [&](const char* name) {
        std::span<const Attribute> attributes;
        EXPECT_EQ(directory_->Attributes(Resolved(name), attributes), 0);
        const client::ClassDef* expanded = nullptr;
        EXPECT_EQ(directory_->ExpandClass(*base, expanded), 0);
        return expanded->optional;
    };
    EXPECT_THAT(optionalAfterReading("cn=x.dc=t"),
                ElementsAre("jpegPhoto", "description", "seeAlso", "gidNumber"));
    // The same entry once more: its extra must appear once, not be added a second time.
    EXPECT_THAT(optionalAfterReading("cn=x.dc=t"),
                ElementsAre("jpegPhoto", "description", "seeAlso", "gidNumber"));
    // Reading an entry without extras must clear those of cn=x, although the class is the same.
    EXPECT_THAT(optionalAfterReading("cn=y.dc=t"),
                ElementsAre("jpegPhoto", "description", "seeAlso"));
    EXPECT_THAT(optionalAfterReading("cn=z.dc=t"),
                ElementsAre("jpegPhoto", "description", "seeAlso", "cn;lang-de"));
    // Returning to the first entry must bring its own extra back and drop that of cn=z.
    EXPECT_THAT(optionalAfterReading("cn=x.dc=t"),
                ElementsAre("jpegPhoto", "description", "seeAlso", "gidNumber"));
}

// Values a result buffer cannot hold, and values that do not parse by their syntax.
struct ValueCase : NamedCase {
    std::string attribute; // as the entry holds it
    std::string value;
    // Can differ from the entry's name: a value that does not fit its syntax is served under an
    // option such as ";x-text" or ";x-unparsed".
    std::string servedName;
    uint32_t servedSyntax;
    size_t servedBytes;    // of the first value's text or bytes
    std::string servedEnd; // how the first value's text or bytes end
    std::string cut = "";  // the omission recorded for cn=v,dc=t; empty for none
};

class EntryDirectoryValues : public EntryDirectoryTest,
                             public ::testing::WithParamInterface<ValueCase> {};

// Runs once per table row. The row's attribute is put on a device under dc=t, and the test checks
// how it is served, which omission is recorded and that the definition found by the served name
// agrees.
TEST_P(EntryDirectoryValues, AreServedSoThatTheyShow) {
    const ValueCase& row = GetParam();
    Entry entry = Device("cn=v,dc=t", "v");
    // Between them these classes allow the table's attributes except expires.
    entry.attributes[0].values = {"bigDevice", "grouped"};
    entry.attributes.push_back({row.attribute, {row.value}});
    std::vector<Entry> entries = SmallTree();
    entries.push_back(entry);
    Open(entries);
    std::span<const Attribute> attributes;
    ASSERT_EQ(directory_->Attributes(Resolved("cn=v.dc=t"), attributes), 0);
    // The row's attribute was added last and attributes keep the entry's order, so it is the last
    // one served.
    const Attribute& served = attributes.back();
    EXPECT_EQ(served.name, row.servedName);
    EXPECT_EQ(served.syntax, row.servedSyntax);
    ASSERT_EQ(served.values.size(), 1u);
    std::string shown;
    // A value is text or bytes depending on its syntax; both are brought into one string so that a
    // row can state a size and an ending for either.
    if (auto* text = std::get_if<TextValue>(&served.values[0]))
        shown = text->text;
    else
        shown.assign(std::get<client::OctetsValue>(served.values[0]).bytes.begin(),
                     std::get<client::OctetsValue>(served.values[0]).bytes.end());
    EXPECT_EQ(shown.size(), row.servedBytes);
    EXPECT_TRUE(shown.ends_with(row.servedEnd)) << shown.substr(shown.size() - 40);
    // Without a cut there must be no omission at all. Values served as text or bytes because they
    // do not parse are not lost, so they are not recorded.
    if (row.cut.empty())
        EXPECT_THAT(directory_->Omissions(), ::testing::IsEmpty());
    else
        EXPECT_THAT(directory_->Omissions(),
                    ElementsAre(client::Omission{"cn=v.dc=t", row.cut, 0}));
    // A name with an added option must be known to the directory too, with the syntax of the value
    // served and not that of the plain attribute.
    const client::AttributeDef* definition = nullptr;
    ASSERT_EQ(directory_->FindAttribute(row.servedName, definition), 0);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->syntax, row.servedSyntax);
}

// A cut value ends in a mark of 32 bytes, so 3040 + 32 gives 3072. In the UTF-8 row the two-byte
// character starts after byte 3039 and would be split at 3040, so 3039 + 32 gives 3071. Values of
// up to 3072 bytes stay whole. 4294967296 is 2 to the power 32, one above the largest unsigned
// 32-bit number, and 21060207062816Z is that same number of seconds after 1970.
const ValueCase kValueCases[] = {
    {{"long_text_cut_with_a_mark"},
     "description",
     std::string(5000, 'x'),
     "description",
     3,
     3072,
     "xx [cut: 3040 of 5000 bytes shown]",
     "value 1 of description cut: 3040 of 5000 bytes shown"},
    {{"long_utf8_text_cut_between_characters"},
     "description",
     std::string(3039, 'y') + "\xC3\xBC" + std::string(2000, 'w'),
     "description",
     3,
     3071,
     "yy [cut: 3039 of 5041 bytes shown]",
     "value 1 of description cut: 3039 of 5041 bytes shown"},
    // A value whose encoding is just over the limit holds no more bytes than a cut leaves.
    {{"text_whose_encoding_just_fits"},
     "description",
     std::string(3064, 'x'),
     "description",
     3,
     3064,
     "xx"},
    {{"text_whose_encoding_is_one_over"},
     "description",
     std::string(3065, 'x'),
     "description",
     3,
     3065,
     "xx"},
    {{"text_of_the_largest_size_kept_whole"},
     "description",
     std::string(3072, 'x'),
     "description",
     3,
     3072,
     "xx"},
    {{"photo_cut_with_a_mark"},
     "jpegPhoto",
     std::string(6144, '\x01'),
     "jpegPhoto",
     9,
     3072,
     "\x01\x01 [cut: 3040 of 6144 bytes shown]",
     "value 1 of jpegPhoto cut: 3040 of 6144 bytes shown"},
    {{"photo_whose_encoding_is_just_over"},
     "jpegPhoto",
     std::string(3070, '\x01'),
     "jpegPhoto",
     9,
     3070,
     "\x01\x01"},
    {{"photo_that_fits"}, "jpegPhoto", std::string(3000, '\x01'), "jpegPhoto", 9, 3000, "\x01"},
    {{"dn_under_no_naming_context_as_its_text"},
     "seeAlso",
     "cn=far,o=elsewhere",
     "seeAlso",
     1,
     18,
     "o=elsewhere"},
    // A C string would cut a text at its NUL: such a text is served as its bytes.
    {{"text_with_nul_as_octets"},
     "description",
     std::string("before\0after", 12),
     "description;x-unparsed",
     9,
     12,
     "after"},
    {{"integer_that_does_not_parse_as_octets"},
     "gidNumber",
     "twelve",
     "gidNumber;x-unparsed",
     9,
     6,
     "twelve"},
    {{"integer_beyond_32_bits_as_its_text"},
     "gidNumber",
     "4294967296",
     "gidNumber;x-text",
     3,
     10,
     "4294967296"},
    {{"negative_integer_as_its_text"}, "gidNumber", "-1", "gidNumber;x-text", 3, 2, "-1"},
    {{"integer_far_below_32_bits_as_its_text"},
     "gidNumber",
     "-123456789012345678901234567890",
     "gidNumber;x-text",
     3,
     31,
     "-123456789012345678901234567890"},
    {{"time_before_1970_as_its_text"},
     "expires",
     "19690720201800Z",
     "expires;x-text",
     3,
     15,
     "19690720201800Z"},
    {{"time_after_2106_as_its_text"},
     "expires",
     "21060207062816Z",
     "expires;x-text",
     3,
     15,
     "21060207062816Z"},
    {{"time_without_a_zone_as_octets"},
     "expires",
     "19690720201800",
     "expires;x-unparsed",
     9,
     14,
     "201800"},
};

// Each row becomes a test of its own, so a failing value does not hide the rows after it.
INSTANTIATE_TEST_SUITE_P(Values, EntryDirectoryValues, ::testing::ValuesIn(kValueCases),
                         CaseName());

} // namespace
} // namespace treescan::testing
