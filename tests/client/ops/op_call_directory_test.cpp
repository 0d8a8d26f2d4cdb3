// Injected faults: which call fails, with which code, and that a fired fault changes nothing.
#include "client/ops/directory_ops_fixture.h"

#include <string>

namespace treescan::testing {
namespace {

// Puts the given faults under the closing "faults:" key of a small tree. Each must be a YAML list
// item indented by two spaces and ended by a newline. The objects cover the keys a fault can be
// narrowed by here: two users with different attributes, and a file server with one partition.
std::string Tree(std::string_view faults) {
    std::string yaml = R"(
objects:
  - name: O=Acme
    class: [Organization]
    children:
      - {name: CN=Amy, class: [User], attributes: {Surname: Smith, CN: Amy}}
      - {name: CN=Bob, class: [User], attributes: {Surname: Jones}}
      - {name: CN=FS1, class: [File Server]}
servers:
  - {name: CN=FS1.O=Acme, partitions: [{root: "[Root]", type: 0}]}
faults:
)";
    yaml += faults;
    return yaml;
}

TEST_F(DirectoryOpsTest, FaultNarrowedByObjectAndAttribute) {
    Start(Tree("  - {op: DSRead, object: cn=bob.o=acme, attribute: surname, code: -672}\n"));
    Buf_T* out = NewBuf();
    int32_t iter = NO_MORE_ITERATIONS;
    // Another object, so the fault stays quiet and Surname is read.
    EXPECT_EQ(DSRead(context, "CN=Amy.O=Acme", 1, 0, NameRequest({"Surname"}), &iter, out), 0);
    // The right object but another attribute. The call runs normally and fails by itself, because
    // CN=Bob is given no CN attribute in the tree.
    EXPECT_EQ(DSRead(context, "CN=Bob.O=Acme", 1, 0, NameRequest({"CN"}), &iter, out),
              ERR_NO_SUCH_ATTRIBUTE);
    // Matching ignores letter case and a trailing dot, and one matching name among several is
    // enough. The fault's code comes back in place of ERR_NO_SUCH_ATTRIBUTE for CN.
    EXPECT_EQ(DSRead(context, "CN=Bob.O=Acme.", 1, 0, NameRequest({"CN", "SURNAME"}), &iter, out),
              ERR_NO_ACCESS);
}

TEST_F(DirectoryOpsTest, FaultOnTheNthMatchingCallFirstInFileOrderWins) {
    // A fault with a call number fires on that matching call alone; one without fires on each
    // match. The operation name matches in any letter case.
    Start(Tree("  - {op: DSList, call: 2, code: -625}\n"
               "  - {op: DSList, object: O=Acme, code: -672}\n"
               "  - {op: dslist, code: -634}\n"));
    Buf_T* out = NewBuf();
    int32_t iter = NO_MORE_ITERATIONS;
    // Call 1: the second and third match; the second comes first in the file.
    EXPECT_EQ(DSList(context, "O=Acme", &iter, out), ERR_NO_ACCESS);
    // Call 2 of the first fault.
    EXPECT_EQ(DSList(context, "[Root]", &iter, out), ERR_TRANSPORT_FAILURE);
    // Call 3: the first fault was for call 2 only and the second is narrowed to O=Acme, which
    // leaves the third.
    EXPECT_EQ(DSList(context, "[Root]", &iter, out), ERR_NO_REFERRALS);
}

TEST_F(DirectoryOpsTest, FiredFaultTakesNothingOutAndKeepsTheIteration) {
    // Each fault counts the calls of its own operation, so the reads of attributes below do not
    // use up the count for DSList.
    Start(Tree("  - {op: DSGetAttrName, call: 2, code: -319}\n"
               "  - {op: DSList, call: 2, code: -625}\n"));
    Buf_T* out = NewBuf();
    int32_t iter = NO_MORE_ITERATIONS;
    ASSERT_EQ(DSRead(context, "CN=Amy.O=Acme", 1, 1, nullptr, &iter, out), 0);
    uint32_t count = 0, values = 0, syntax = 0;
    char name[MAX_SCHEMA_NAME_CHARS + 1];
    ASSERT_EQ(DSGetAttrCount(context, out, &count), 0);
    ASSERT_EQ(DSGetAttrName(context, out, name, &values, &syntax), 0);
    EXPECT_STREQ(name, "Object Class");
    char value[MAX_DN_CHARS + 1];
    // Takes the value of Object Class out, so that the next name in the buffer is Surname.
    ASSERT_EQ(DSGetAttrVal(context, out, syntax, value), 0);
    EXPECT_EQ(DSGetAttrName(context, out, name, &values, &syntax), ERR_SYSTEM_ERROR);
    ASSERT_EQ(DSGetAttrName(context, out, name, &values, &syntax), 0);
    EXPECT_STREQ(name, "Surname"); // the failed call took nothing out

    Buf_T* small = NewBuf(56); // one entry a portion
    iter = NO_MORE_ITERATIONS;
    ASSERT_EQ(DSList(context, "O=Acme", &iter, small), 0);
    ASSERT_NE(iter, NO_MORE_ITERATIONS);
    int32_t held = iter;
    // The second DSList: the fault fires before the buffer or the iteration is touched, so the
    // caller can simply repeat the call.
    EXPECT_EQ(DSList(context, "O=Acme", &iter, small), ERR_TRANSPORT_FAILURE);
    EXPECT_EQ(iter, held);
    char rdn[MAX_DN_CHARS + 1];
    Object_Info_T info{};
    uint32_t attrs = 0;
    ASSERT_EQ(DSGetObjectName(context, small, rdn, &attrs, &info), 0);
    EXPECT_STREQ(rdn, "CN=Amy"); // the first portion is still in the buffer
    // The third DSList uses the kept handle and is past the fault's call number.
    ASSERT_EQ(DSList(context, "O=Acme", &iter, small), 0);
    ASSERT_EQ(DSGetObjectName(context, small, rdn, &attrs, &info), 0);
    EXPECT_STREQ(rdn, "CN=Bob"); // and the listing goes on where it stood
}

TEST_F(DirectoryOpsTest, KeysEachOperationCarries) {
    // One fault for each kind of key: attribute, class, server and object, and one by call number
    // alone. The fault on DSGetObjectCount names a key that this operation lacks.
    Start(Tree("  - {op: DSReadAttrDef, attribute: CN, code: -601}\n"
               "  - {op: DSReadClassDef, class: user, code: -604}\n"
               "  - {op: DSListPartitions, server: CN=FS1.O=Acme, code: -625}\n"
               "  - {op: DSSearch, object: O=Acme, code: -672}\n"
               "  - {op: DSGetObjectCount, object: O=Acme, code: -672}\n"
               "  - {op: DSAllocBuf, call: 3, code: -301}\n"));
    int32_t iter = NO_MORE_ITERATIONS;
    Buf_T* out = NewBuf();                                        // call 1
    // NameRequest allocates a buffer too, so the order of these three allocations decides which
    // one the fault hits.
    Buf_T* request = NameRequest({"Surname"}, DSV_READ_ATTR_DEF); // call 2
    Buf_T* third = nullptr;
    EXPECT_EQ(DSAllocBuf(64, &third), ERR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(DSReadAttrDef(context, 1, 0, request, &iter, out), 0);
    // The fourth allocation, made inside NameRequest, succeeds again because the fault is for call
    // 3 alone.
    EXPECT_EQ(DSReadAttrDef(context, 1, 0, NameRequest({"cn"}, DSV_READ_ATTR_DEF), &iter, out),
              ERR_NO_SUCH_ENTRY);
    // Top passes and User fails, although the fault spells the class in lower case.
    EXPECT_EQ(DSReadClassDef(context, 1, 0, NameRequest({"Top"}), &iter, out), 0);
    EXPECT_EQ(DSReadClassDef(context, 1, 0, NameRequest({"User"}), &iter, out), ERR_NO_SUCH_CLASS);
    // The server is matched by name in any letter case, like an object.
    EXPECT_EQ(DSListPartitions(context, &iter, "cn=fs1.o=acme", out), ERR_TRANSPORT_FAILURE);
    Buf_T* filter = NewBuf();
    // The filter gets no expression: the fault answers the search before a result could depend on
    // it.
    ASSERT_EQ(DSInitBuf(context, DSV_SEARCH_FILTER, filter), 0);
    EXPECT_EQ(DSSearch(context, "O=Acme", 2, 0, filter, 0, 0, nullptr, &iter, 0, nullptr, out),
              ERR_NO_ACCESS);
    // A key the operation does not carry never matches.
    uint32_t count = 0;
    // Fills the buffer from O=Acme, the very object the fault names. The count call itself is
    // given only the buffer, so the fault still cannot match.
    ASSERT_EQ(DSList(context, "O=Acme", &iter, out), 0);
    EXPECT_EQ(DSGetObjectCount(context, out, &count), 0);
}

} // namespace
} // namespace treescan::testing
