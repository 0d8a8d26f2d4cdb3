/*
 * Starts the client on one YAML text, made of the shared schema followed by a test's own objects,
 * then opens a context on it and supplies the buffers that the tests read into. Start has to run
 * before NameRequest, because a request is prepared on the context that Start creates. NewBuf
 * records each buffer in the fixture, and TearDown walks that record, so tests use buffers freely
 * without owning them.
 */
#include "client/ops/directory_ops_fixture.h"

namespace treescan::testing {

// The text ends in a newline, so a body that begins with a top-level key such as "objects:" can be
// appended as it is. Description is the one attribute with length bounds, 1 to 1024.
const std::string_view kTestSchema = R"(schema:
  base: none
  attributes:
    - {name: Object Class, syntax: 20, flags: [Nr, St]}
    - {name: CN, syntax: 3, flags: [St]}
    - {name: O, syntax: 3, flags: [St]}
    - {name: OU, syntax: 3, flags: [St]}
    - {name: Surname, syntax: 3, flags: [St]}
    - {name: Description, syntax: 3, flags: [St], lower: 1, upper: 1024}
    - {name: Title, syntax: 2, flags: [St]}
    - {name: Login Disabled, syntax: 7, flags: [Sv]}
    - {name: Network Address, syntax: 12}
    - {name: Host Server, syntax: 1, flags: [Sv]}
    - {name: Syn 00, syntax: 0}
    - {name: Syn 01, syntax: 1}
    - {name: Syn 02, syntax: 2}
    - {name: Syn 03, syntax: 3}
    - {name: Syn 04, syntax: 4}
    - {name: Syn 05, syntax: 5}
    - {name: Syn 06, syntax: 6}
    - {name: Syn 07, syntax: 7}
    - {name: Syn 08, syntax: 8}
    - {name: Syn 09, syntax: 9}
    - {name: Syn 10, syntax: 10}
    - {name: Syn 11, syntax: 11}
    - {name: Syn 12, syntax: 12}
    - {name: Syn 13, syntax: 13}
    - {name: Syn 14, syntax: 14}
    - {name: Syn 15, syntax: 15}
    - {name: Syn 16, syntax: 16}
    - {name: Syn 17, syntax: 17}
    - {name: Syn 18, syntax: 18}
    - {name: Syn 19, syntax: 19}
    - {name: Syn 20, syntax: 20}
    - {name: Syn 21, syntax: 21}
    - {name: Syn 22, syntax: 22}
    - {name: Syn 23, syntax: 23}
    - {name: Syn 24, syntax: 24}
    - {name: Syn 25, syntax: 25}
    - {name: Syn 26, syntax: 26}
    - {name: Syn 27, syntax: 27}
  classes:
    - {name: Top, flags: [Nr], mandatory: [Object Class], optional: [Description]}
    - {name: Organization, flags: [C, E], super: [Top], containment: [Top], naming: [O],
       mandatory: [O]}
    - {name: Organizational Unit, flags: [C, E], super: [Top], containment: [Organization],
       naming: [OU], mandatory: [OU]}
    - {name: Person, super: [Top], naming: [CN], mandatory: [CN, Surname], optional: [Title]}
    - {name: User, flags: [E], super: [Person], containment: [Organization],
       naming: [CN], optional: [Login Disabled, Description]}
    - {name: File Server, flags: [E], super: [Top], naming: [CN], mandatory: [CN],
       optional: [Network Address]}
    - {name: Volume, flags: [E], super: [Top], naming: [CN], mandatory: [CN, Host Server]}
)";

// An ASSERT that fails here returns from Start alone; the test that called it carries on. The
// whole YAML is printed when the client rejects it, since the body is often built in a loop.
void DirectoryOpsTest::Start(std::string_view body) {
    std::string text(kTestSchema);
    text += body;
    ASSERT_EQ(client::StartClient(text, "test.yaml"), 0) << text;
    context = DSCreateContext();
    // Failure is reported through the handle itself, so the error code is cast to the handle type
    // for the comparison.
    ASSERT_NE(context, static_cast<DSContextHandle>(ERR_CONTEXT_CREATION));
}

// Google Test runs this even when an ASSERT ended the test early, so no test needs its own
// clean-up path for buffers.
void DirectoryOpsTest::TearDown() {
    for (Buf_T* buf : buffers_)
        DSFreeBuf(buf);
}

Buf_T* DirectoryOpsTest::NewBuf(uint32_t size) {
    Buf_T* buf = nullptr;
    EXPECT_EQ(DSAllocBuf(size, &buf), 0);
    buffers_.push_back(buf);
    return buf;
}

// The buffer is initialised for the operation before names are put in. Names go in vector order,
// which the read tests rely on when they check the order of the results.
Buf_T* DirectoryOpsTest::NameRequest(const std::vector<std::string>& names, uint32_t operation) {
    Buf_T* buf = NewBuf();
    EXPECT_EQ(DSInitBuf(context, operation, buf), 0);
    for (const std::string& name : names)
        EXPECT_EQ(DSPutAttrName(context, buf, name.c_str()), 0);
    return buf;
}

} // namespace treescan::testing
