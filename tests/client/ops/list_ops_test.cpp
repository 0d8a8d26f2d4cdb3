// Listing subordinates, object information and partition roots.
#include "client/ops/directory_ops_fixture.h"

#include <string>
#include <vector>

namespace treescan::testing {
namespace {

// The children of O=Acme are out of alphabetical order and CN=bob is in lower case, so file order
// can be told from sorted order and the stored spelling from the caller's. Only O=Acme is marked
// as a partition root, which leaves O=Empty in the partition of [Root]. The tests check exact
// counts (three children of O=Acme, two of the root), so an added object changes their expected
// numbers.
constexpr std::string_view kTree = R"(
objects:
  - name: O=Acme
    class: [Organization, Top]
    modified: 1994-01-25T09:30:00Z
    partition_root: true
    children:
      - {name: CN=Zed, class: [User, Person, Top], attributes: {Surname: Zed}}
      - {name: OU=Sales, class: [Organizational Unit, Top],
         children: [{name: CN=Amy, class: [User], attributes: {Surname: Amy}}]}
      - {name: CN=bob, class: [User], modified: 100, attributes: {Surname: Bob}}
  - name: O=Empty
    class: [Organization]
)";

// One entry taken out of a buffer. The name is a std::string because the character array it is
// read into ends with each turn of the loop.
struct Entry {
    std::string name;
    Object_Info_T info;
};

// The helper returns a value, so its checks are EXPECT and not ASSERT, which needs a void
// function. A failed call is therefore reported and the loop carries on.
class DirOpsListTest : public DirectoryOpsTest {
  protected:
    // Lists every portion; each inner vector is one portion.
    std::vector<std::vector<Entry>> ListAll(const char* object, Buf_T* buf) {
        std::vector<std::vector<Entry>> portions;
        // The same value starts a new listing and marks a finished one. That is why the loop below
        // tests it only after the first DSList.
        int32_t iter = NO_MORE_ITERATIONS;
        // The limit of 1000 portions ends the loop if the iteration never comes back to
        // NO_MORE_ITERATIONS, so a broken listing fails instead of hanging.
        do {
            EXPECT_EQ(DSList(context, object, &iter, buf), 0);
            uint32_t count = 0;
            EXPECT_EQ(DSGetObjectCount(context, buf, &count), 0);
            // The portion is added before its entries are read, so a listing without entries still
            // gives one empty portion.
            std::vector<Entry>& portion = portions.emplace_back();
            for (uint32_t i = 0; i < count; ++i) {
                Entry entry{};
                char name[MAX_DN_CHARS + 1];
                // Starts at a wrong value, so the check for 0 proves that the call wrote it.
                uint32_t attrCount = 99;
                EXPECT_EQ(DSGetObjectName(context, buf, name, &attrCount, &entry.info), 0);
                EXPECT_EQ(attrCount, 0u);
                entry.name = name;
                portion.push_back(entry);
            }
            char name[MAX_DN_CHARS + 1];
            uint32_t attrCount = 0;
            Object_Info_T info;
            // One read more than the count must find the buffer empty, which shows that the count
            // agrees with what the buffer holds.
            EXPECT_EQ(DSGetObjectName(context, buf, name, &attrCount, &info), ERR_BUFFER_EMPTY);
        } while (iter != NO_MORE_ITERATIONS && portions.size() < 1000);
        return portions;
    }
};

TEST_F(DirOpsListTest, ListsChildrenInFileOrderWithTheirInformation) {
    Start(kTree);
    auto portions = ListAll("o=acme", NewBuf());
    ASSERT_EQ(portions.size(), 1u);
    const std::vector<Entry>& entries = portions[0];
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "CN=Zed");
    EXPECT_EQ(entries[1].name, "OU=Sales");
    EXPECT_EQ(entries[2].name, "CN=bob");
    // The base class is the first one in the object's class list: User out of [User, Person, Top].
    EXPECT_STREQ(entries[0].info.baseClass, "User");
    EXPECT_EQ(entries[0].info.objectFlags, 0u);
    // Compared for equality, so this also checks that a container inside a partition does not
    // carry DS_PARTITION_ROOT.
    EXPECT_EQ(entries[1].info.objectFlags, DS_CONTAINER_ENTRY);
    EXPECT_EQ(entries[1].info.subordinateCount, 1u);
    EXPECT_STREQ(entries[1].info.baseClass, "Organizational Unit");
    EXPECT_EQ(entries[2].info.modificationTime, 100);
}

TEST_F(DirOpsListTest, RootListsItsChildrenUnderAnySpelling) {
    Start(kTree);
    // Neither letter case nor a trailing dot changes which object is meant.
    for (const char* root : {"[Root]", "[root]", "", "[ROOT]."}) {
        auto portions = ListAll(root, NewBuf());
        ASSERT_EQ(portions.size(), 1u) << root;
        ASSERT_EQ(portions[0].size(), 2u) << root;
        EXPECT_EQ(portions[0][0].name, "O=Acme");
        EXPECT_EQ(portions[0][1].name, "O=Empty");
    }
}

TEST_F(DirOpsListTest, LeafAndEmptyContainerListNothing) {
    Start(kTree);
    for (const char* object : {"CN=Zed.O=Acme", "O=Empty"}) {
        // Having no children is not an error, even for a leaf: DSList returns 0 and the single
        // portion has a count of 0.
        auto portions = ListAll(object, NewBuf());
        ASSERT_EQ(portions.size(), 1u);
        EXPECT_TRUE(portions[0].empty());
    }
}

TEST_F(DirOpsListTest, LargeContainerComesInPortionsEveryChildOnceInOrder) {
    std::string yaml = "objects:\n  - name: O=Big\n    class: [Organization]\n    children:\n";
    for (int i = 0; i < 300; ++i)
        yaml += "      - {name: CN=User" + std::to_string(i) + ", class: [User]}\n";
    Start(yaml);
    auto portions = ListAll("O=Big", NewBuf());
    // With a single portion the test would prove nothing about how portions join, so the 300
    // entries have to overflow the default buffer.
    ASSERT_GT(portions.size(), 1u);
    std::vector<std::string> names;
    for (const auto& portion : portions) {
        // An empty portion would mean a call that made no progress.
        EXPECT_FALSE(portion.empty());
        for (const Entry& entry : portion)
            names.push_back(entry.name);
    }
    // Must stop the test on a wrong size, because the loop below indexes names up to 299.
    ASSERT_EQ(names.size(), 300u);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(names[i], "CN=User" + std::to_string(i));
}

TEST_F(DirOpsListTest, EntryThatCannotFitAnEmptyBufferIsRefused) {
    Start("objects:\n  - {name: O=Acme, class: [Organization], children: [\n"
          "      {name: CN=Short, class: [User]},\n"
          "      {name: CN=" +
          std::string(60, 'x') + ", class: [User]}]}\n");
    // 64 bytes have room for the entry CN=Short but not for the second one, whose name alone is 63
    // characters (CN= and 60 times x).
    Buf_T* buf = NewBuf(64);
    int32_t iter = NO_MORE_ITERATIONS;
    ASSERT_EQ(DSList(context, "O=Acme", &iter, buf), 0); // the short one alone
    uint32_t count = 0;
    EXPECT_EQ(DSGetObjectCount(context, buf, &count), 0);
    EXPECT_EQ(count, 1u);
    ASSERT_NE(iter, NO_MORE_ITERATIONS);
    int32_t held = iter;
    // The entry does not fit even though the whole buffer is free for it, so repeating the call
    // with this buffer could never succeed. It is an error instead of an empty portion.
    EXPECT_EQ(DSList(context, "O=Acme", &iter, buf), ERR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(iter, held);
    // The failed call left the previous portion in the buffer and the handle where it was.
    EXPECT_EQ(DSGetObjectCount(context, buf, &count), 0);
    EXPECT_EQ(count, 1u);
    Buf_T* bigger = NewBuf();
    // The handle outlives the failed call and is not tied to one buffer, so the caller can go on
    // with a larger one. The long entry is the last, which ends the listing.
    ASSERT_EQ(DSList(context, "O=Acme", &iter, bigger), 0);
    EXPECT_EQ(iter, NO_MORE_ITERATIONS);
}

TEST_F(DirOpsListTest, ErrorCodes) {
    Start(kTree);
    Buf_T* buf = NewBuf();
    int32_t iter = NO_MORE_ITERATIONS;
    // The iteration is NO_MORE_ITERATIONS in this and the next calls, so each fails for its one
    // bad argument and not for a stale handle.
    EXPECT_EQ(DSList(context, "O=Nowhere", &iter, buf), ERR_NO_SUCH_ENTRY);
    EXPECT_EQ(DSList(context + 100, "O=Acme", &iter, buf), ERR_BAD_CONTEXT);
    EXPECT_EQ(DSList(context, nullptr, &iter, buf), ERR_NULL_POINTER);
    EXPECT_EQ(DSList(context, "O=Acme", nullptr, buf), ERR_NULL_POINTER);
    EXPECT_EQ(DSList(context, "O=Acme", &iter, nullptr), ERR_NULL_POINTER);
    // A handle that no listing has given out.
    iter = 12345;
    EXPECT_EQ(DSList(context, "O=Acme", &iter, buf), ERR_INVALID_ITERATION);
    uint32_t count = 0;
    // Also shows that none of the failed listings above put anything into the buffer.
    EXPECT_EQ(DSGetObjectCount(context, buf, &count), ERR_BAD_VERB); // never filled
}

TEST_F(DirOpsListTest, HandleOfOneListingDoesNotContinueAnother) {
    std::string yaml = "objects:\n  - name: O=Big\n    class: [Organization]\n    children:\n";
    for (int i = 0; i < 300; ++i)
        yaml += "      - {name: CN=User" + std::to_string(i) + ", class: [User]}\n";
    yaml += "  - {name: O=Other, class: [Organization]}\n";
    Start(yaml);
    Buf_T* buf = NewBuf();
    int32_t iter = NO_MORE_ITERATIONS;
    ASSERT_EQ(DSList(context, "O=Big", &iter, buf), 0);
    ASSERT_NE(iter, NO_MORE_ITERATIONS);
    int32_t held = iter;
    // A handle belongs to the object whose listing gave it out. The refused call leaves it
    // unchanged, so the listing of O=Big is not lost.
    EXPECT_EQ(DSList(context, "O=Other", &iter, buf), ERR_INVALID_ITERATION);
    EXPECT_EQ(iter, held);
}

TEST_F(DirOpsListTest, ReadObjectInfoGivesTheCanonicalName) {
    Start(kTree);
    struct Case {
        const char* given;
        const char* canonical;
        uint32_t flags;
    };
    // The canonical name takes its letter case from the tree and drops a trailing dot. The flags
    // are compared whole: a leaf has none, while the root and O=Acme are both containers and
    // partition roots.
    for (const Case& c :
         {Case{"cn=BOB.o=acme", "CN=bob.O=Acme", 0u}, Case{"CN=bob.O=Acme.", "CN=bob.O=Acme", 0u},
          Case{"[root]", "[Root]", DS_PARTITION_ROOT | DS_CONTAINER_ENTRY},
          Case{"O=ACME", "O=Acme", DS_PARTITION_ROOT | DS_CONTAINER_ENTRY}}) {
        char dn[MAX_DN_BYTES];
        Object_Info_T info{};
        ASSERT_EQ(DSReadObjectInfo(context, c.given, dn, &info), 0) << c.given;
        EXPECT_STREQ(dn, c.canonical);
        EXPECT_EQ(info.objectFlags, c.flags) << c.given;
    }
    char dn[MAX_DN_BYTES];
    Object_Info_T info{};
    ASSERT_EQ(DSReadObjectInfo(context, "O=Acme", dn, &info), 0);
    // Direct children only: CN=Amy below OU=Sales is not counted.
    EXPECT_EQ(info.subordinateCount, 3u);
    // Seconds since 1970 for 1994-01-25T09:30:00Z: 8790 days of 86400 seconds make 759456000, and
    // 9.5 hours add 34200.
    EXPECT_EQ(info.modificationTime, 759490200);
    EXPECT_STREQ(info.baseClass, "Organization");
    EXPECT_EQ(DSReadObjectInfo(context, "O=Gone", dn, &info), ERR_NO_SUCH_ENTRY);
}

TEST_F(DirOpsListTest, PartitionRootIsTheNearestRoot) {
    Start(kTree);
    char root[MAX_DN_CHARS + 1];
    // The way up from CN=Amy passes OU=Sales, which is no partition root, and stops at O=Acme.
    ASSERT_EQ(DSGetPartitionRoot(context, "CN=Amy.OU=Sales.O=Acme", root), 0);
    EXPECT_STREQ(root, "O=Acme");
    // The object itself counts, so a partition root is its own answer.
    ASSERT_EQ(DSGetPartitionRoot(context, "o=acme", root), 0);
    EXPECT_STREQ(root, "O=Acme");
    // O=Empty is not marked and has no marked parent below the root, so the answer is [Root].
    ASSERT_EQ(DSGetPartitionRoot(context, "O=Empty", root), 0);
    EXPECT_STREQ(root, "[Root]");
    EXPECT_EQ(DSGetPartitionRoot(context, "O=Gone", root), ERR_NO_SUCH_ENTRY);
}

TEST_F(DirOpsListTest, AbbreviatedNameIsTheCanonicalFullName) {
    Start(kTree);
    char name[MAX_DN_CHARS + 1];
    ASSERT_EQ(DSAbbreviateName(context, "[root]", name), 0);
    EXPECT_STREQ(name, "[Root]");
    // Nothing is shortened: the name comes back with all its parts, in the tree's spelling and
    // without the trailing dot.
    ASSERT_EQ(DSAbbreviateName(context, "cn=zed.o=acme.", name), 0);
    EXPECT_STREQ(name, "CN=Zed.O=Acme");
    EXPECT_EQ(DSAbbreviateName(context, "CN=Nobody", name), ERR_NO_SUCH_ENTRY);
}

} // namespace
} // namespace treescan::testing
