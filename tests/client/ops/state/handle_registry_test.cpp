// The registry of caller handles: a live handle finds its object, anything else finds nothing.
#include "client/ops/state/handle_registry.h"

#include "support/named_case.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace treescan::client {
namespace {

using ::testing::ValuesIn;
using treescan::testing::CaseName;
using treescan::testing::NamedCase;

// The registry of buffers, whose freed buffers keep their storage for the next owner.
using BufferRegistry = HandleRegistry<Buf_T, ClearForReuse>;

// More than the registry makes at once, so that its objects lie in several blocks of memory.
constexpr size_t kManyLive = 100;

// Each case holds a function and not a pointer, because most of these handles can be made only
// from the registry that the running test owns.
struct RefusedCase : NamedCase {
    // A pointer that is no live handle of registry; live holds handles it may make first.
    const Buf_T* (*handle)(BufferRegistry& registry, std::vector<Buf_T*>& live);
};

// Lies outside every registry, so its address was never handed out.
const Buf_T kForeign{};

const RefusedCase kRefused[] = {
    {{"freed"},
     [](BufferRegistry& registry, std::vector<Buf_T*>&) -> const Buf_T* {
         Buf_T* buf = registry.Add();
         registry.Erase(buf);
         return buf;
     }},
    {{"freed_among_many_live"},
     [](BufferRegistry& registry, std::vector<Buf_T*>& live) -> const Buf_T* {
         for (size_t i = 0; i < kManyLive; ++i)
             live.push_back(registry.Add());
         // Taken from the middle (index 50 of 100), so that live objects made before and after it
         // surround the freed one.
         Buf_T* freed = live[kManyLive / 2];
         registry.Erase(freed);
         // The test expects to find everything left in live, so the freed handle has to leave the
         // list; 99 remain.
         live.erase(live.begin() + kManyLive / 2);
         return freed;
     }},
    {{"foreign"}, [](BufferRegistry&, std::vector<Buf_T*>&) -> const Buf_T* { return &kForeign; }},
    {{"inside_a_live_object"},
     [](BufferRegistry& registry, std::vector<Buf_T*>& live) -> const Buf_T* {
         live.push_back(registry.Add());
         // One byte into a live object. The pointer is only compared and never read through, so
         // its misalignment does not matter.
         return reinterpret_cast<const Buf_T*>(reinterpret_cast<const char*>(live.back()) + 1);
     }},
    {{"just_after_a_live_object"},
     [](BufferRegistry& registry, std::vector<Buf_T*>& live) -> const Buf_T* {
         live.push_back(registry.Add());
         // The address where a neighbouring object would start, although only one handle was given
         // out.
         return reinterpret_cast<const Buf_T*>(reinterpret_cast<uintptr_t>(live.back()) +
                                               sizeof(Buf_T));
     }},
    {{"just_before_the_first_object"},
     [](BufferRegistry& registry, std::vector<Buf_T*>& live) -> const Buf_T* {
         live.push_back(registry.Add());
         // Calculated on integers, since C++ does not define pointer arithmetic that leaves the
         // front of an object.
         return reinterpret_cast<const Buf_T*>(reinterpret_cast<uintptr_t>(live.back()) -
                                               sizeof(Buf_T));
     }},
};

class RefusedHandleTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedHandleTest, FindsNothingAndCannotBeFreed) {
    BufferRegistry registry;
    std::vector<Buf_T*> live;
    const Buf_T* handle = GetParam().handle(registry, live);
    EXPECT_EQ(registry.Find(handle), nullptr);
    EXPECT_FALSE(registry.Erase(handle));
    // Checked after the refused Erase, so that it also shows the attempt did not remove or damage
    // a live handle.
    for (Buf_T* buf : live)
        EXPECT_EQ(registry.Find(buf), buf) << "a live handle was lost";
}

INSTANTIATE_TEST_SUITE_P(Handles, RefusedHandleTest, ValuesIn(kRefused), CaseName());

TEST(HandleRegistryTest, ManyLiveHandlesAreDistinctAndFound) {
    BufferRegistry registry;
    std::set<Buf_T*> handles;
    for (size_t i = 0; i < kManyLive; ++i) {
        Buf_T* buf = registry.Add();
        // Gives each object its own number, 1 to 100. If two objects shared memory, the later
        // write would replace the earlier one and fewer than 100 different values would be read
        // back.
        buf->capacity = static_cast<uint32_t>(i + 1);
        handles.insert(buf);
    }
    EXPECT_EQ(handles.size(), kManyLive);
    std::set<uint32_t> capacities;
    for (Buf_T* buf : handles) {
        ASSERT_EQ(registry.Find(buf), buf);
        capacities.insert(buf->capacity);
    }
    EXPECT_EQ(capacities.size(), kManyLive) << "objects overlap";
}

TEST(HandleRegistryTest, AFreedBufferComesBackEmptyAndItsHandleLivesAgain) {
    BufferRegistry registry;
    Buf_T* buf = registry.Add();
    // Capacity, content and cursor are all filled before the buffer is freed, so that the checks
    // at the end can tell whether each of them was cleared.
    buf->capacity = 64;
    ASSERT_TRUE(ResetContent(*buf, BufferContent::NameRequest, DSV_READ));
    ASSERT_TRUE(AppendTextEntry(*buf, "CN"));
    buf->cursor.entriesLeft = 3;
    ASSERT_TRUE(registry.Erase(buf));
    Buf_T* again = registry.Add();
    ASSERT_EQ(again, buf) << "the object freed last is handed out next";
    // A handle is just the object's address, so the old pointer is live again once the storage has
    // a new owner.
    EXPECT_EQ(registry.Find(buf), buf);
    EXPECT_EQ(again->capacity, 0u);
    EXPECT_FALSE(ReadHeader(*again)) << "it still holds what it held";
    EXPECT_EQ(again->cursor.entriesLeft, 0u);
}

} // namespace
} // namespace treescan::client
