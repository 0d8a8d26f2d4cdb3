// Listing the partitions of a file server.
#include "client/ops/directory_ops_fixture.h"

#include <string>
#include <utility>
#include <vector>

namespace treescan::testing {
namespace {

using Partitions = std::vector<std::pair<std::string, uint32_t>>;

class DirOpsPartitionTest : public DirectoryOpsTest {
  protected:
    // Lists with a buffer of the given size until the iteration ends and joins the portions into
    // one list. Their number goes to the optional pointer, for tests that need proof of more than
    // one.
    Partitions ListAll(const char* server, uint32_t size, int* portions = nullptr) {
        Buf_T* out = NewBuf(size);
        Partitions listed;
        int32_t iter = NO_MORE_ITERATIONS;
        int count = 0;
        do {
            EXPECT_EQ(DSListPartitions(context, &iter, server, out), 0);
            ++count;
            char name[MAX_DN_CHARS + 1];
            uint32_t partitions = 0;
            // The server name stands at the head of each portion and must be read before its
            // partitions. It comes back in canonical form, however the caller spelled it.
            EXPECT_EQ(DSGetServerName(context, out, name, &partitions), 0);
            EXPECT_STREQ(name, "CN=FS1.O=Acme");
            for (uint32_t i = 0; i < partitions; ++i) {
                uint32_t type = 0;
                EXPECT_EQ(DSGetPartitionInfo(context, out, name, &type), 0);
                listed.emplace_back(name, type);
            }
            uint32_t type = 0;
            // Reading past the announced number must find the buffer empty, so the number matches
            // the content.
            EXPECT_EQ(DSGetPartitionInfo(context, out, name, &type), ERR_BUFFER_EMPTY);
        } while (iter != NO_MORE_ITERATIONS && count < 1000);
        if (portions)
            *portions = count;
        return listed;
    }
};

// FS1 holds [Root] and O=Acme, followed by the given number of partitions below OU=Deep. FS2
// exists as an object but has no entry under servers. The names under servers are in lower case on
// purpose, so that canonical names in the results must come from the objects.
std::string Tree(int partitions) {
    std::string yaml = R"(
objects:
  - name: O=Acme
    class: [Organization]
    partition_root: true
    children:
      - {name: CN=FS1, class: [File Server]}
      - {name: CN=FS2, class: [File Server]}
      - {name: CN=Amy, class: [User]}
      - name: OU=Deep
        class: [Organizational Unit]
        partition_root: true
)";
    // Without children the list is written as an explicit empty one, since a bare key would be
    // null in YAML.
    yaml += partitions == 0 ? "        children: []\n" : "        children:\n";
    for (int i = 0; i < partitions; ++i)
        yaml += "          - {name: OU=P" + std::to_string(i) +
                ", class: [Organizational Unit], partition_root: true}\n";
    yaml += "servers:\n  - name: cn=fs1.o=acme\n    partitions:\n"
            "      - {root: \"[root]\", type: 0}\n      - {root: o=acme, type: 1}\n";
    for (int i = 0; i < partitions; ++i)
        yaml += "      - {root: OU=P" + std::to_string(i) + ".OU=Deep.O=Acme, type: 2}\n";
    return yaml;
}

TEST_F(DirOpsPartitionTest, PartitionsInTheOrderListedWithCanonicalNames) {
    Start(Tree(0));
    // The types 0 and 1 in the file come back as RT_MASTER and RT_SECONDARY.
    EXPECT_EQ(ListAll("CN=FS1.O=Acme.", DEFAULT_MESSAGE_LEN),
              (Partitions{{"[Root]", RT_MASTER}, {"O=Acme", RT_SECONDARY}}));
}

TEST_F(DirOpsPartitionTest, ManyPartitionsComeInPortions) {
    Start(Tree(100));
    int portions = 0;
    // 512 bytes are far too few for 102 partitions, so the listing has to continue over several
    // calls.
    Partitions listed = ListAll("CN=FS1.O=Acme", 512, &portions);
    EXPECT_GT(portions, 1);
    // The two fixed partitions and the 100 generated ones. The fixed ones come first, hence the
    // offset of 2 below.
    ASSERT_EQ(listed.size(), 102u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(listed[i + 2].first, "OU=P" + std::to_string(i) + ".OU=Deep.O=Acme");
}

TEST_F(DirOpsPartitionTest, ErrorCodes) {
    Start(Tree(0));
    int32_t iter = NO_MORE_ITERATIONS;
    Buf_T* out = NewBuf();
    EXPECT_EQ(DSListPartitions(context, &iter, "CN=Nobody.O=Acme", out), ERR_NO_SUCH_ENTRY);
    // CN=Amy exists but is a user, and gives the same code as a missing object.
    EXPECT_EQ(DSListPartitions(context, &iter, "CN=Amy.O=Acme", out), ERR_NO_SUCH_ENTRY);
    // A file server object without an entry under servers counts as one that cannot be reached.
    EXPECT_EQ(DSListPartitions(context, &iter, "CN=FS2.O=Acme", out), ERR_TRANSPORT_FAILURE);
    // Too small for even the first partition, so the call fails instead of returning an empty
    // portion.
    EXPECT_EQ(DSListPartitions(context, &iter, "CN=FS1.O=Acme", NewBuf(24)),
              ERR_INSUFFICIENT_BUFFER);
    iter = 99;
    EXPECT_EQ(DSListPartitions(context, &iter, "CN=FS1.O=Acme", out), ERR_INVALID_ITERATION);
    // The invalid handle has to be reset, or the next call would be refused too.
    iter = NO_MORE_ITERATIONS;
    ASSERT_EQ(DSListPartitions(context, &iter, "CN=FS1.O=Acme", out), 0);
    char name[MAX_DN_CHARS + 1];
    uint32_t type = 0;
    EXPECT_EQ(DSGetPartitionInfo(context, out, name, &type), ERR_BAD_VERB); // server name first
}

} // namespace
} // namespace treescan::testing
