// A directory that serves listings page by page (as a live directory does) gives the same
// listing through DSList as one that serves every child at once, in portions of any size.
#include "client/directory/forwarding_directory.h"
#include "client/ops/directory_ops_fixture.h"
#include "client/ops/state/client_state.h"

#include <string>
#include <vector>

namespace treescan::testing {
namespace {

// Serves the children of the directory it stands in front of in pages of two.
class TwoPerPageDirectory final : public ForwardingDirectory {
  public:
    using ForwardingDirectory::ForwardingDirectory;

    DSCCODE Children(ObjectId parent, const Continuation& from, ChildPage& page) override {
        ChildPage all;
        if (DSCCODE code = served_->Children(parent, Continuation{}, all))
            return code;
        size_t first = std::min(from.position, all.children.size());
        page.children =
            all.children.subspan(first, std::min<size_t>(2, all.children.size() - first));
        page.next = Continuation{};
        page.next.position = first + page.children.size();
        page.last = page.next.position == all.children.size();
        ++pagesServed;
        return 0;
    }

    int pagesServed = 0;
};

std::string FiveUsers() {
    std::string tree = "objects:\n  - name: O=Acme\n    class: [Organization]\n    children:\n";
    for (const char* user : {"Ann", "Bob", "Cid", "Dee", "Eve"})
        tree += std::string("      - {name: CN=") + user + ", class: [User]}\n";
    return tree;
}

class PagedListingTest : public DirectoryOpsTest {
  protected:
    // The names DSList delivers for O=Acme into buffers of the size given, over all portions.
    std::vector<std::string> ListAcme(uint32_t size, int& portions) {
        Buf_T* out = NewBuf(size);
        std::vector<std::string> names;
        int32_t iter = NO_MORE_ITERATIONS;
        portions = 0;
        do {
            EXPECT_EQ(DSList(context, "O=Acme", &iter, out), 0);
            ++portions;
            uint32_t count = 0;
            EXPECT_EQ(DSGetObjectCount(context, out, &count), 0);
            for (uint32_t i = 0; i < count; ++i) {
                char name[MAX_DN_BYTES];
                uint32_t attrs = 0;
                Object_Info_T info{};
                EXPECT_EQ(DSGetObjectName(context, out, name, &attrs, &info), 0);
                names.push_back(name);
            }
        } while (iter != NO_MORE_ITERATIONS && portions < 20);
        return names;
    }
};

TEST_F(PagedListingTest, DeliversEveryChildOnceInOrderWhateverThePortions) {
    Start(FiveUsers());
    const std::vector<std::string> expected = {"CN=Ann", "CN=Bob", "CN=Cid", "CN=Dee", "CN=Eve"};
    int portions = 0;
    ASSERT_EQ(ListAcme(DEFAULT_MESSAGE_LEN, portions), expected);
    client::ClientState& state = client::State();
    auto paged = std::make_unique<TwoPerPageDirectory>(std::move(state.directory));
    TwoPerPageDirectory* pages = paged.get();
    state.directory = std::move(paged);

    EXPECT_EQ(ListAcme(DEFAULT_MESSAGE_LEN, portions), expected);
    EXPECT_EQ(portions, 1);           // the pages fill one result
    EXPECT_EQ(pages->pagesServed, 3); // two, two and the last one
    // A result that holds two entries ends inside a page or at its end; the next portion goes
    // on from the entry that did not fit.
    for (uint32_t size : {64u, 80u, 96u}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(ListAcme(size, portions), expected);
        EXPECT_GT(portions, 1);
    }
}

} // namespace
} // namespace treescan::testing
