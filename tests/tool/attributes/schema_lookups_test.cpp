/*
 * Runs the schema lookups against a small tree built from the two texts below, where Gadget
 * inherits from Thing and Thing from Top. ComputeBufferSize and ReadClassDef work as a pair: the
 * first gives the count and bytes of a class's attribute names, the second writes those names into
 * a buffer the caller has set up through the globals propBuf, propPtr and propEnd. The tests hold
 * the two to the same numbers. Failure cases check that outputs keep their old values and that the
 * screen shows the expected error lines.
 */
#include "tool/attributes/schema_lookups.h"

#include "support/tool/directory_fixture.h"
#include "tool/attributes/attribute_reading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace treescan::testing {
namespace {

// Thing inherits "Object Class" from Top and adds CN: the example of two items and 16 bytes.
constexpr std::string_view kLookupSchema = R"(schema:
  base: none
  attributes:
    - {name: Object Class, syntax: 20, flags: [Sv, Nr, St]}
    - {name: CN, syntax: 3, flags: [St]}
    - {name: Description, syntax: 3}
    - {name: Title, syntax: 3}
  classes:
    - {name: Top, flags: [Nr], mandatory: [Object Class]}
    - {name: Thing, flags: [E], super: [Top], naming: [CN], mandatory: [CN]}
    - {name: Gadget, flags: [C, E], super: [Thing], naming: [CN], mandatory: [Title],
       optional: [Description]}
)";

// The order of a class list matters here: Gadget stands first for CN=Box, and GetObjectClass is
// expected to return that first value.
constexpr std::string_view kLookupObjects = R"(objects:
  - name: CN=Widget
    class: [Thing, Top]
    attributes: {CN: Widget}
  - name: CN=Box
    class: [Gadget, Thing, Top]
    attributes: {CN: Box}
)";

class SchemaLookups : public DirectoryTest {
  protected:
    void SetUp() override {
        DirectoryTest::SetUp();
        Start(kLookupObjects, kLookupSchema);
    }
};

TEST_F(SchemaLookups, GetSyntaxIDGivesSyntaxAndFlags) {
    uint32_t syntax = 0;
    uint32_t flags = 0;
    ASSERT_EQ(GetSyntaxID(context_, "Object Class", &syntax, &flags), 0);
    EXPECT_EQ(syntax, SYN_CLASS_NAME);
    EXPECT_EQ(flags, DS_SINGLE_VALUED_ATTR | DS_NONREMOVABLE_ATTR | DS_STRING_ATTR);
    EXPECT_EQ(Screen(), "");
}

// 77 and 88 are markers that no lookup produced, so finding them again proves that the failed call
// wrote neither output.
TEST_F(SchemaLookups, GetSyntaxIDOfAnUnknownNameReportsAndLeavesOutputs) {
    uint32_t syntax = 77;
    uint32_t flags = 88;
    int16_t ccode = GetSyntaxID(context_, "No Such Attribute", &syntax, &flags);
    ASSERT_NE(ccode, 0);
    EXPECT_EQ(syntax, 77u);
    EXPECT_EQ(flags, 88u);
    std::string message = "\nGetSyntaxID: Error in DSReadAttrDef. (" + std::to_string(ccode) + ")";
    // A match at position 0 means that the screen starts with the message. The code in it comes
    // from the returned value, so the test does not depend on which error the lookup gives.
    EXPECT_EQ(Screen().rfind(message, 0), 0u) << Screen();
    EXPECT_NE(Screen().find("\nDSERR: ", message.size()), std::string::npos) << Screen();
}

TEST_F(SchemaLookups, GetObjectClassGivesTheFirstValueDelivered) {
    char objectClass[257] = "";
    ASSERT_EQ(GetObjectClass(context_, "CN=Box", objectClass), 0);
    EXPECT_STREQ(objectClass, "Gadget");
}

TEST_F(SchemaLookups, GetObjectClassOfAMissingObjectFails) {
    char objectClass[257] = "unchanged";
    int16_t ccode = GetObjectClass(context_, "CN=Nobody", objectClass);
    EXPECT_EQ(ccode, ERR_NO_SUCH_ENTRY);
    EXPECT_STREQ(objectClass, "unchanged");
    EXPECT_EQ(Screen(), "\nGetObjectClass: Error in DSRead. (-601)\nDSERR: No such entry.");
}

// One expected result of ComputeBufferSize. With recurse 1 the class's own names count, with 2 the
// inherited ones as well.
struct SizeCase {
    const char* className;
    int16_t recurse;
    int16_t items;
    uint16_t bytes;
    uint32_t flags;
};

// Bytes include a terminator for each name: "CN" is 3 and "Object Class" 13, which makes 16 for
// Thing. Gadget's own "Title" (6) and "Description" (12) make 18, and with Thing's 16 the
// recursive total is 34.
TEST_F(SchemaLookups, ComputeBufferSizeCountsOwnOrInheritedNames) {
    const SizeCase cases[] = {
        {"Thing", 2, 2, 16, DS_EFFECTIVE_CLASS},                       // "CN" + "Object Class"
        {"Thing", 1, 1, 3, DS_EFFECTIVE_CLASS},                        // "CN" alone
        {"Gadget", 1, 2, 18, DS_CONTAINER_CLASS | DS_EFFECTIVE_CLASS}, // Title, Description
        {"Gadget", 2, 4, 34, DS_CONTAINER_CLASS | DS_EFFECTIVE_CLASS},
        {"Top", 2, 1, 13, DS_NONREMOVABLE_CLASS},
    };
    for (const SizeCase& c : cases) {
        // No case expects these starting values, so an output left unwritten fails the checks
        // below.
        int16_t items = -1;
        uint16_t bytes = 0;
        uint32_t flags = 0;
        ASSERT_EQ(ComputeBufferSize(context_, c.className, &items, &bytes, &flags, c.recurse), 0)
            << c.className;
        EXPECT_EQ(items, c.items) << c.className << " recurse " << c.recurse;
        EXPECT_EQ(bytes, c.bytes) << c.className << " recurse " << c.recurse;
        EXPECT_EQ(flags, c.flags) << c.className << " recurse " << c.recurse;
    }
}

TEST_F(SchemaLookups, ComputeBufferSizeFailureIsAnUnknownErrorAndLeavesOutputs) {
    int16_t items = 5;
    uint16_t bytes = 6;
    uint32_t flags = 7;
    int16_t ccode = ComputeBufferSize(context_, "No Such Class", &items, &bytes, &flags, 2);
    ASSERT_NE(ccode, 0);
    EXPECT_EQ(items, 5);
    EXPECT_EQ(bytes, 6);
    EXPECT_EQ(flags, 7u);
    EXPECT_EQ(Screen().rfind("\nComputeBufferSize: unknown error.\nDSERR: ", 0), 0u) << Screen();
}

// Leaves Start to the test, because the fault has to be part of the object text that Start
// receives.
class SchemaLookupFaults : public DirectoryTest {};

TEST_F(SchemaLookupFaults, ComputeBufferSizeReportsEveryCauseTheSame) {
    Start(std::string(kLookupObjects) +
              "faults:\n  - {op: DSReadClassDef, class: Thing, code: -625}\n",
          kLookupSchema);
    int16_t items = 0;
    uint16_t bytes = 0;
    uint32_t flags = 0;
    // The injected code comes back unchanged although the screen line calls the error unknown, so
    // a caller can still tell the causes apart.
    EXPECT_EQ(ComputeBufferSize(context_, "Thing", &items, &bytes, &flags, 1), -625);
    EXPECT_EQ(Screen(), "\nComputeBufferSize: unknown error.\nDSERR: Transport failure.");
}

// A property-name buffer of exactly the given size, in a heap block of its own.
class PropertyBuffer {
  public:
    // ReadClassDef takes its destination from these globals and not from a parameter, so a
    // PropertyBuffer must exist before the call. Size 0 still allocates one byte, but propEnd then
    // equals propBuf and leaves no room.
    explicit PropertyBuffer(size_t size) : block_(new char[size > 0 ? size : 1]) {
        propBuf = propPtr = block_.get();
        propEnd = propBuf + size;
    }
    // Clears the globals before block_ is freed, so they do not point into released memory. It
    // clears them whichever buffer set them, so two of these must not be alive at once.
    ~PropertyBuffer() { propBuf = propPtr = propEnd = nullptr; }
    PropertyBuffer(const PropertyBuffer&) = delete;
    PropertyBuffer& operator=(const PropertyBuffer&) = delete;

    // The names between the start and propPtr.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // Steps over a name and its terminator, 3 bytes for "CN". This relies on propPtr standing
        // just behind a terminator.
        for (const char* at = block_.get(); at < propPtr; at += std::strlen(at) + 1)
            names.emplace_back(at);
        return names;
    }

  private:
    std::unique_ptr<char[]> block_;
};

TEST_F(SchemaLookups, ReadClassDefFillsExactlyTheComputedSize) {
    int16_t items = 0;
    uint16_t bytes = 0;
    uint32_t flags = 0;
    ASSERT_EQ(ComputeBufferSize(context_, "Gadget", &items, &bytes, &flags, 2), 0);
    PropertyBuffer buffer(bytes);
    int16_t count = -1;
    ASSERT_EQ(ReadClassDef(context_, "Gadget", &count), 0);
    EXPECT_EQ(count, items);
    // Title, CN, Object Class and Description take 6 + 3 + 13 + 12 = 34 bytes, so the write
    // position ends exactly at the computed size.
    EXPECT_EQ(propPtr, propBuf + bytes);
    // In delivery order: the expanded mandatory list, then the optional one.
    EXPECT_EQ(buffer.Names(),
              (std::vector<std::string>{"Title", "CN", "Object Class", "Description"}));
}

// The 16 bytes are an exact fit for 3 + 13, so a name that ends on the last byte must not count as
// overflow.
TEST_F(SchemaLookups, ReadClassDefWithoutOptionalNamesAppendsTheMandatoryOnes) {
    PropertyBuffer buffer(16);
    int16_t count = -1;
    ASSERT_EQ(ReadClassDef(context_, "Thing", &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(buffer.Names(), (std::vector<std::string>{"CN", "Object Class"}));
}

TEST_F(SchemaLookups, ReadClassDefNeverWritesPastTheBuffer) {
    // Room for "CN" only: the second name must not be written.
    PropertyBuffer buffer(3);
    int16_t count = -1;
    EXPECT_EQ(ReadClassDef(context_, "Thing", &count), ERR_BUFFER_FULL);
    // A failed read leaves the count alone, but the name that did fit stays in the buffer with
    // propPtr behind it. A caller must go by the return code, not by the buffer's content.
    EXPECT_EQ(count, -1);
    EXPECT_EQ(buffer.Names(), (std::vector<std::string>{"CN"}));
    EXPECT_EQ(Screen(), "\nDSERR: Buffer full.");
}

} // namespace
} // namespace treescan::testing
