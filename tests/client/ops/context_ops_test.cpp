// Directory contexts: handles, keys and their values.
#include "client/ops/server_ops_network.h"

#include "platform/client_sdk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace treescan::client;
using namespace treescan::testing;

namespace {

// DSCreateContext returns a handle and has no separate result code, so its failure arrives as an
// error code in the handle's type. The cast makes the two comparable.
const DSContextHandle kNoContext = static_cast<DSContextHandle>(ERR_CONTEXT_CREATION);

using ContextTest = NetworkTest;

TEST_F(ContextTest, EachCreateGivesAnotherHandle) {
    DSContextHandle second = DSCreateContext();
    ASSERT_NE(second, kNoContext);
    EXPECT_NE(second, context_);
    EXPECT_EQ(DSFreeContext(second), 0);
    // A handle is good for one free; the second finds no such context.
    EXPECT_EQ(DSFreeContext(second), ERR_BAD_CONTEXT);
    uint32_t flags = 0;
    EXPECT_EQ(DSGetContext(context_, DCK_FLAGS, &flags), 0); // the other one is untouched
}

TEST(ContextCreation, FailsWhenTheClientIsNotStarted) {
    // Blanks the shared client state, so the result does not depend on a client that an earlier
    // test left started. This is a plain TEST because the NetworkTest fixture provides a started
    // client.
    State() = ClientState{};
    EXPECT_EQ(DSCreateContext(), kNoContext);
}

TEST_F(ContextTest, NewContextHasTheDefaults) {
    uint32_t flags = 0;
    // 99 and "x" differ from the expected defaults, so an output that the call never wrote fails
    // the checks below.
    uint32_t confidence = 99;
    char name[MAX_DN_CHARS + 1] = "x";
    ASSERT_EQ(DSGetContext(context_, DCK_FLAGS, &flags), 0);
    ASSERT_EQ(DSGetContext(context_, DCK_CONFIDENCE, &confidence), 0);
    ASSERT_EQ(DSGetContext(context_, DCK_NAME_CONTEXT, name), 0);
    EXPECT_EQ(flags, DCV_DEFAULT_FLAGS);
    EXPECT_EQ(confidence, 0u);
    EXPECT_STREQ(name, "[Root]");
}

TEST_F(ContextTest, ValuesReadBackAsSet) {
    const uint32_t flags = DCV_DEFAULT_FLAGS & ~(DCV_DEREF_ALIASES | DCV_TYPELESS_NAMES);
    const uint32_t confidence = 2;
    // All three keys are set before any is read back, so a key that overwrote another one's value
    // would be noticed. Numbers are passed by address, the name as the string itself.
    ASSERT_EQ(DSSetContext(context_, DCK_FLAGS, &flags), 0);
    ASSERT_EQ(DSSetContext(context_, DCK_CONFIDENCE, &confidence), 0);
    ASSERT_EQ(DSSetContext(context_, DCK_NAME_CONTEXT, "O=Acme"), 0);
    uint32_t gotFlags = 0;
    uint32_t gotConfidence = 0;
    char name[MAX_DN_CHARS + 1] = "";
    ASSERT_EQ(DSGetContext(context_, DCK_FLAGS, &gotFlags), 0);
    ASSERT_EQ(DSGetContext(context_, DCK_CONFIDENCE, &gotConfidence), 0);
    ASSERT_EQ(DSGetContext(context_, DCK_NAME_CONTEXT, name), 0);
    EXPECT_EQ(gotFlags, flags);
    EXPECT_EQ(gotConfidence, confidence);
    EXPECT_STREQ(name, "O=Acme");
}

TEST_F(ContextTest, NameContextOfTheLongestNameFitsIn257Bytes) {
    // 256 characters and the terminating zero make the 257 bytes.
    const std::string longest(MAX_DN_CHARS, 'N');
    ASSERT_EQ(DSSetContext(context_, DCK_NAME_CONTEXT, longest.c_str()), 0);
    // Larger than needed, 266 bytes filled with '#'. The name takes indexes 0 to 255 and the zero
    // 256, which leaves index 257 as the first byte that must keep its fill.
    char name[MAX_DN_CHARS + 10];
    std::memset(name, '#', sizeof name);
    ASSERT_EQ(DSGetContext(context_, DCK_NAME_CONTEXT, name), 0);
    EXPECT_EQ(std::string(name), longest);
    EXPECT_EQ(name[MAX_DN_CHARS + 1], '#'); // nothing written past the 257 bytes
}

TEST_F(ContextTest, TooLongNameContextIsRefusedAndTheOldOneKept) {
    // One character over the limit, 257. It must be refused whole and not cut to fit, so the
    // context keeps its initial name.
    const std::string tooLong(MAX_DN_CHARS + 1, 'N');
    EXPECT_EQ(DSSetContext(context_, DCK_NAME_CONTEXT, tooLong.c_str()), ERR_DN_TOO_LONG);
    char name[MAX_DN_CHARS + 1] = "";
    ASSERT_EQ(DSGetContext(context_, DCK_NAME_CONTEXT, name), 0);
    EXPECT_STREQ(name, "[Root]");
}

TEST_F(ContextTest, ErrorsOfKeysHandlesAndValues) {
    uint32_t value = 0;
    const DSContextHandle unknown = context_ + 100;
    struct Case {
        const char* what;
        DSContextHandle context;
        int key;
        void* value;
        DSCCODE expected;
    };
    // Each row has a single thing wrong, and reading and writing must agree on the code for it.
    // The null rows cover a number key and the name key, whose values are passed differently.
    for (const Case& c :
         {Case{"unknown key", context_, 99, &value, ERR_BAD_KEY},
          Case{"key 0", context_, 0, &value, ERR_BAD_KEY},
          Case{"unknown context", unknown, DCK_FLAGS, &value, ERR_BAD_CONTEXT},
          Case{"null value", context_, DCK_FLAGS, nullptr, ERR_NULL_POINTER},
          Case{"null name", context_, DCK_NAME_CONTEXT, nullptr, ERR_NULL_POINTER}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DSGetContext(c.context, c.key, c.value), c.expected);
        EXPECT_EQ(DSSetContext(c.context, c.key, c.value), c.expected);
    }
    // Freeing takes no key or value, so it is checked outside the table.
    EXPECT_EQ(DSFreeContext(unknown), ERR_BAD_CONTEXT);
}

TEST_F(ContextTest, FreedContextIsUnknown) {
    // Frees the fixture's own context. The handle's number is unchanged, and both directions of
    // access must now refuse it.
    ASSERT_EQ(DSFreeContext(context_), 0);
    uint32_t flags = 0;
    EXPECT_EQ(DSGetContext(context_, DCK_FLAGS, &flags), ERR_BAD_CONTEXT);
    EXPECT_EQ(DSSetContext(context_, DCK_FLAGS, &flags), ERR_BAD_CONTEXT);
}

} // namespace
