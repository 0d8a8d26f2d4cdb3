// A failing call inside a lookup or a reader: the message on the screen, the code returned and
// the buffers given back (counted by a DSFreeBuf fault that never fires).
#include "support/named_case.h"
#include "support/tool/client_hooks.h"
#include "support/tool/directory_fixture.h"
#include "tool/attributes/attribute_reading.h"
#include "tool/attributes/schema_lookups.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace treescan::testing {
namespace {

// Description has two values, so a fault on the second value call falls in the middle of a read.
constexpr std::string_view kPat = R"(objects:
  - name: O=Org
    class: [Organization, Top]
    children:
      - name: CN=Pat
        class: [Person, Top]
        attributes: {CN: Pat, Description: [one, two]}
)";

// One fault and all it should leave behind. call runs the routine under test; screen is compared
// whole, so an extra message fails too; buffersFreed is the number of DSFreeBuf calls expected.
struct FailureCase : NamedCase {
    const char* fault;
    std::function<int16_t(DSContextHandle)> call;
    int16_t result;
    std::string screen;
    uint32_t buffersFreed;
};

class BufferFailures : public DirectoryTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(BufferFailures, PrintReturnAndGiveBack) {
    const FailureCase& c = GetParam();
    // The case's fault comes first and the counting one second, which fixes the index used for the
    // counts below.
    Start(std::string(kPat) + "faults:\n  - " + c.fault +
          "\n  - {op: DSFreeBuf, call: 999, code: -1}\n");
    EXPECT_EQ(c.call(context_), c.result);
    EXPECT_EQ(Screen(), c.screen);
    const std::vector<uint32_t> calls = FaultCallCounts();
    ASSERT_EQ(calls.size(), 2u);
    // A buffer not given back on an error path makes this count too small, and one given back
    // twice makes it too large.
    EXPECT_EQ(calls[1], c.buffersFreed);
}

// This function and the three after it give the routines one common signature. They supply the
// arguments and drop the outputs, since only the code, the screen and the buffer count matter
// here.
int16_t SyntaxOfCN(DSContextHandle context) {
    uint32_t syntax = 0;
    uint32_t flags = 0;
    return GetSyntaxID(context, "CN", &syntax, &flags);
}

int16_t ClassOfPat(DSContextHandle context) {
    // One more than the longest name, for the closing null.
    char objectClass[MAX_DN_CHARS + 1] = "";
    return GetObjectClass(context, "CN=Pat.O=Org", objectClass);
}

int16_t SizeOfPerson(DSContextHandle context) {
    int16_t items = 0;
    uint16_t bytes = 0;
    uint32_t flags = 0;
    return ComputeBufferSize(context, "Person", &items, &bytes, &flags, 1);
}

int16_t ReadPat(DSContextHandle context) {
    return GetBuffer(context, "CN=Pat.O=Org", "Person");
}

const std::string kSpace = "\nDSERR: Insufficient space.";

// A failing call inside ReadBuffer, as GetBuffer goes on to report it.
std::string ReadBufferFailure(const char* call) {
    // The same code is printed at both levels, each time followed by its own DSERR line, because
    // GetBuffer reports again what ReadBuffer has already reported.
    return std::string("\nReadBuffer: Error returned from ") + call + ". (-1)" + kSpace +
           "\nGetBuffer: Error returned from routine ReadBuffer. (-1)" + kSpace;
}

// The call number chooses which use of a function fails, and the last figure follows from it for
// the allocations. If call 2 fails, one buffer exists and one is freed; if call 6 fails, the five
// before it are freed. The later faults strike with both read buffers in use, after further
// lookups, so their counts are higher. A change in how many buffers a lookup takes shifts these
// numbers.
INSTANTIATE_TEST_SUITE_P(
    Calls, BufferFailures,
    ::testing::Values(
        FailureCase{"SyntaxFirstBuffer", "{op: DSAllocBuf, call: 1, code: -1}", SyntaxOfCN, -1,
                    "\nGetSyntaxID: Error allocating inBuf. (-1)", 0},
        FailureCase{"SyntaxSecondBuffer", "{op: DSAllocBuf, call: 2, code: -1}", SyntaxOfCN, -1,
                    "\nGetSyntaxID: Error allocating outBuf. (-1)\nDSERR: Insufficient space.", 1},
        FailureCase{"ClassFirstBuffer", "{op: DSAllocBuf, call: 1, code: -1}", ClassOfPat, -1,
                    "\nGetObjectClass: Error allocating readBuf. (-1)\nDSERR: Insufficient space.",
                    0},
        FailureCase{"ClassSecondBuffer", "{op: DSAllocBuf, call: 2, code: -1}", ClassOfPat, -1,
                    "\nGetObjectClass: Error allocating inBuf. (-1)\nDSERR: Insufficient space.",
                    1},
        FailureCase{"SizeFirstBuffer", "{op: DSAllocBuf, call: 1, code: -1}", SizeOfPerson, -1,
                    "\nComputeBufferSize: unknown error.\nDSERR: Insufficient space.", 0},
        FailureCase{"SizeSecondBuffer", "{op: DSAllocBuf, call: 2, code: -1}", SizeOfPerson, -1,
                    "\nComputeBufferSize: unknown error.\nDSERR: Insufficient space.", 1},
        // ComputeBufferSize and ReadClassDef hold two buffers each before the attribute read.
        FailureCase{"ReadFirstBuffer", "{op: DSAllocBuf, call: 5, code: -1}", ReadPat, -1,
                    "\nGetBuffer: Error allocating readBuf. (-1)\nDSERR: Insufficient space.", 4},
        FailureCase{"ReadSecondBuffer", "{op: DSAllocBuf, call: 6, code: -1}", ReadPat, -1,
                    "\nGetBuffer: Error allocating inBuf. (-1)\nDSERR: Insufficient space.", 5},
        FailureCase{"AttrCount", "{op: DSGetAttrCount, call: 2, code: -1}", ReadPat, -1,
                    ReadBufferFailure("DSGetAttrCount"), 8},
        FailureCase{"AttrName", "{op: DSGetAttrName, call: 2, code: -1}", ReadPat, -1,
                    ReadBufferFailure("DSGetAttrName"), 12},
        FailureCase{"ValueSize", "{op: DSComputeAttrValSize, call: 2, code: -1}", ReadPat, -1,
                    ReadBufferFailure("DSComputeAttrValSize"), 12},
        FailureCase{"ValueRead", "{op: DSGetAttrVal, call: 2, code: -1}", ReadPat, -1,
                    ReadBufferFailure("DSGetAttrVal"), 12}),
    CaseName());

} // namespace
} // namespace treescan::testing
