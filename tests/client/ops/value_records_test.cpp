// Every syntax from its YAML value to the record DSGetAttrVal lays out. Each value goes into a
// heap block of exactly the size DSComputeAttrValSize gives, so that AddressSanitizer catches
// any access past it, by the client or by the checks.
#include "client/ops/directory_ops_fixture.h"
#include "support/named_case.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace treescan::testing {
namespace {

// Both tests below read this snapshot. The digits in an attribute's name are the syntax id it is
// checked under: CN=All has a filled value for each id from 0 to 27, and CN=Empty has values
// without elements for five of them. Some names differ in case from what they refer to: Syn 01
// says cn=amy.o=acme and Syn 20 says user, while the checks expect CN=Amy.O=Acme and User. Syn 24
// is 100 seconds after the epoch, so its check expects 100. Give an attribute one value only,
// because the layout test insists on exactly one.
constexpr std::string_view kValues = R"(
objects:
  - name: O=Acme
    class: [Organization]
    children:
      - {name: CN=Amy, class: [User]}
      - {name: CN=FS1, class: [File Server]}
      - name: CN=All
        class: [User]
        attributes:
          Syn 00: {attribute: Foo Bar, syntax: 9, hex: "01 02 FF"}
          Syn 01: cn=amy.o=acme
          Syn 02: Exact Text
          Syn 03: ignore case
          Syn 04: Printable
          Syn 05: "123 456"
          Syn 06: [[one, two, three]]
          Syn 07: true
          Syn 08: -1
          Syn 09: {hex: "00 41 42"}
          Syn 10: "555-1234"
          Syn 11: {number: "555 9999", bits: 12}
          Syn 12: {type: 1, hex: "0A 00 00 01"}
          Syn 13: [[{hex: "01"}, {text: "AB"}]]
          Syn 14: {type: 2, address: amy@acme.example}
          Syn 15: {namespace: 4, volume: SYS, path: PUBLIC/UTIL}
          Syn 16: {server: cn=fs1.o=acme, type: 1, number: 3,
                   addresses: [{type: 0, hex: "01 02 03"}, {type: 1, hex: "0A 00 00 02"}]}
          Syn 17: {protected: "[Entry Rights]", subject: CN=Amy.O=Acme, privileges: 0x1F}
          Syn 18: [[First line, Second line]]
          Syn 19: {time: 100, event: 7}
          Syn 20: user
          Syn 21: "stream content that stays out of the buffer"
          Syn 22: 4294967295
          Syn 23: {remote_id: 5, object: CN=Amy.O=Acme}
          Syn 24: 1970-01-01T00:01:40Z
          Syn 25: {object: CN=Amy.O=Acme, level: 2, interval: 60}
          Syn 26: {object: CN=Amy.O=Acme, amount: 9}
          Syn 27: 3600
      - name: CN=Empty
        class: [User]
        attributes:
          Syn 06: [[]]
          Syn 09: {hex: ""}
          Syn 13: [[]]
          Syn 16: {server: CN=FS1.O=Acme, type: 0, number: 1, addresses: []}
          Syn 18: [[]]
)";

// Copies the bytes so that one EXPECT_EQ compares length and content together. The copy touches
// each of the length bytes, which is what lets AddressSanitizer notice a record whose length runs
// past the block.
std::vector<uint8_t> BytesAt(const void* data, size_t length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + length);
}

using Bytes = std::vector<uint8_t>;

// One row of the layout test: which attribute of which object to read, the syntax id the read must
// report, and the check for the filled record.
struct LayoutCase : NamedCase {
    const char* object;
    const char* attribute;
    uint32_t syntax;
    // Gets the block and its computed size. It must not keep the pointer, since the test frees the
    // block right after the call.
    std::function<void(const void* value, uint32_t size)> check;
};

// For the plain text syntaxes the block is the string itself. The size must be the length plus the
// terminator, so "Exact Text" with 10 characters needs 11; comparing the text alone would let a
// size that is too large pass.
void CheckText(const void* value, uint32_t size, const char* expected) {
    EXPECT_EQ(size, std::strlen(expected) + 1);
    EXPECT_STREQ(static_cast<const char*>(value), expected);
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Object and attribute names must match kValues; a change to a value there needs the
// same change in its row here.
const std::vector<LayoutCase>& Cases() {
    static const std::vector<LayoutCase> cases = {
        {"Syn 00 of All", "CN=All.O=Acme", "Syn 00", 0,
         [](const void* v, uint32_t) {
             // Two syntax ids are in play: the read reports 0 for the attribute, while the record
             // carries the 9 written in the YAML, next to the name Foo Bar.
             auto* r = static_cast<const Unknown_Attr_T*>(v);
             EXPECT_STREQ(r->attrName, "Foo Bar");
             EXPECT_EQ(r->syntaxID, 9u);
             // The length comes from the record, so a wrong valueLen fails here just as wrong
             // bytes do.
             EXPECT_EQ(BytesAt(r->value, r->valueLen), (Bytes{0x01, 0x02, 0xFF}));
         }},
        {"Syn 01 of All", "CN=All.O=Acme", "Syn 01", 1,
         [](const void* v, uint32_t n) { CheckText(v, n, "CN=Amy.O=Acme"); }},
        {"Syn 02 of All", "CN=All.O=Acme", "Syn 02", 2,
         [](const void* v, uint32_t n) { CheckText(v, n, "Exact Text"); }},
        {"Syn 03 of All", "CN=All.O=Acme", "Syn 03", 3,
         [](const void* v, uint32_t n) { CheckText(v, n, "ignore case"); }},
        {"Syn 04 of All", "CN=All.O=Acme", "Syn 04", 4,
         [](const void* v, uint32_t n) { CheckText(v, n, "Printable"); }},
        {"Syn 05 of All", "CN=All.O=Acme", "Syn 05", 5,
         [](const void* v, uint32_t n) { CheckText(v, n, "123 456"); }},
        {"Syn 06 of All", "CN=All.O=Acme", "Syn 06", 6,
         [](const void* v, uint32_t) {
             std::vector<std::string> items;
             // The first node sits at the start of the block and the walk ends at a null next. A
             // last node without that null would send the loop out of the block.
             for (auto* e = static_cast<const CI_List_T*>(v); e; e = e->next)
                 items.push_back(e->s);
             EXPECT_EQ(items, (std::vector<std::string>{"one", "two", "three"}));
         }},
        {"Syn 06 of Empty", "CN=Empty.O=Acme", "Syn 06", 6,
         [](const void* v, uint32_t) {
             auto* e = static_cast<const CI_List_T*>(v);
             // An empty list is still one node, with neither a successor nor a string. The loop of
             // the case above would visit it and build a std::string from null, so this case looks
             // at the node directly.
             EXPECT_EQ(e->next, nullptr);
             EXPECT_EQ(e->s, nullptr);
         }},
        {"Syn 07 of All", "CN=All.O=Acme", "Syn 07", 7,
         [](const void* v, uint32_t n) {
             // A boolean takes one byte, not the four of an integer.
             EXPECT_EQ(n, 1u);
             EXPECT_EQ(*static_cast<const Boolean_T*>(v), 1);
         }},
        {"Syn 08 of All", "CN=All.O=Acme", "Syn 08", 8,
         [](const void* v, uint32_t n) {
             EXPECT_EQ(n, 4u);
             EXPECT_EQ(*static_cast<const Integer_T*>(v), -1);
         }},
        {"Syn 09 of All", "CN=All.O=Acme", "Syn 09", 9,
         [](const void* v, uint32_t) {
             auto* r = static_cast<const Octet_String_T*>(v);
             // The leading zero byte shows that the length decides where the data ends: a copy
             // that stopped at a terminator would give no bytes at all.
             EXPECT_EQ(BytesAt(r->data, r->length), (Bytes{0x00, 0x41, 0x42}));
         }},
        {"Syn 09 of Empty", "CN=Empty.O=Acme", "Syn 09", 9,
         [](const void* v, uint32_t n) {
             // Without data the size is the bare record, with no byte added behind it.
             EXPECT_EQ(n, sizeof(Octet_String_T));
             EXPECT_EQ(static_cast<const Octet_String_T*>(v)->length, 0u);
         }},
        {"Syn 10 of All", "CN=All.O=Acme", "Syn 10", 10,
         [](const void* v, uint32_t n) { CheckText(v, n, "555-1234"); }},
        {"Syn 11 of All", "CN=All.O=Acme", "Syn 11", 11,
         [](const void* v, uint32_t) {
             auto* r = static_cast<const Fax_Number_T*>(v);
             EXPECT_STREQ(r->telephoneNumber, "555 9999");
             EXPECT_EQ(r->parameters.numOfBits, 12u);
             // The YAML gives a bit count but no bits, and the data must then read as zeros. 12
             // bits need two bytes, (12 + 7) / 8 = 2, so exactly two are read.
             EXPECT_EQ(BytesAt(r->parameters.data, 2), (Bytes{0, 0}));
         }},
        {"Syn 12 of All", "CN=All.O=Acme", "Syn 12", 12,
         [](const void* v, uint32_t) {
             auto* r = static_cast<const Net_Address_T*>(v);
             EXPECT_EQ(r->addressType, 1u);
             EXPECT_EQ(BytesAt(r->address, r->addressLength), (Bytes{10, 0, 0, 1}));
         }},
        {"Syn 13 of All", "CN=All.O=Acme", "Syn 13", 13,
         [](const void* v, uint32_t) {
             std::vector<Bytes> items;
             // The items are written in different forms, one as hex and one as text, and have
             // different lengths, so each node's own length has to be used.
             for (auto* e = static_cast<const Octet_List_T*>(v); e; e = e->next)
                 items.push_back(BytesAt(e->data, e->length));
             EXPECT_EQ(items, (std::vector<Bytes>{{0x01}, {'A', 'B'}}));
         }},
        {"Syn 13 of Empty", "CN=Empty.O=Acme", "Syn 13", 13,
         [](const void* v, uint32_t) {
             auto* e = static_cast<const Octet_List_T*>(v);
             // As with the empty list of syntax 6, one node is laid out even though there is no
             // item, here with length 0 and null data.
             EXPECT_EQ(e->next, nullptr);
             EXPECT_EQ(e->length, 0u);
             EXPECT_EQ(e->data, nullptr);
         }},
        {"Syn 14 of All", "CN=All.O=Acme", "Syn 14", 14,
         [](const void* v, uint32_t) {
             auto* r = static_cast<const EMail_Address_T*>(v);
             EXPECT_EQ(r->type, 2u);
             EXPECT_STREQ(r->address, "amy@acme.example");
         }},
        {"Syn 15 of All", "CN=All.O=Acme", "Syn 15", 15,
         [](const void* v, uint32_t) {
             auto* r = static_cast<const Path_T*>(v);
             EXPECT_EQ(r->nameSpaceType, 4u);
             EXPECT_STREQ(r->volumeName, "SYS");
             EXPECT_STREQ(r->path, "PUBLIC/UTIL");
         }},
        {"Syn 16 of All", "CN=All.O=Acme", "Syn 16", 16,
         [](const void* v, uint32_t n) {
             auto* r = static_cast<const Replica_Pointer_T*>(v);
             // The snapshot writes cn=fs1.o=acme; the record gives the name in the object's own
             // spelling.
             EXPECT_STREQ(r->serverName, "CN=FS1.O=Acme");
             EXPECT_EQ(r->replicaType, 1);
             EXPECT_EQ(r->replicaNumber, 3);
             // Asserted, because the checks below index the second address.
             ASSERT_EQ(r->count, 2u);
             // The second address lies past the declared array, inside the block.
             auto* addresses = reinterpret_cast<const Net_Address_T*>(
                 static_cast<const uint8_t*>(v) + offsetof(Replica_Pointer_T, replicaAddressHint));
             // The offset of the array plus two records must fit into the computed size before
             // addresses[1] is read. A size that counted only the declared array would fail here
             // instead of in a stray read.
             ASSERT_LE(offsetof(Replica_Pointer_T, replicaAddressHint) + 2 * sizeof(Net_Address_T),
                       n);
             EXPECT_EQ(addresses[0].addressType, 0u);
             // The two addresses have 3 and 4 bytes, so a layout that gave both the same length
             // would show.
             EXPECT_EQ(BytesAt(addresses[0].address, addresses[0].addressLength), (Bytes{1, 2, 3}));
             EXPECT_EQ(addresses[1].addressType, 1u);
             EXPECT_EQ(BytesAt(addresses[1].address, addresses[1].addressLength),
                       (Bytes{10, 0, 0, 2}));
         }},
        {"Syn 16 of Empty", "CN=Empty.O=Acme", "Syn 16", 16,
         [](const void* v, uint32_t) {
             auto* r = static_cast<const Replica_Pointer_T*>(v);
             EXPECT_EQ(r->count, 0u);
             // The block comes from malloc with undefined content, so the declared address element
             // has to be written as empty even when count is 0.
             EXPECT_EQ(r->replicaAddressHint[0].addressLength, 0u);
             EXPECT_EQ(r->replicaAddressHint[0].address, nullptr);
         }},
        {"Syn 17 of All", "CN=All.O=Acme", "Syn 17", 17,
         [](const void* v, uint32_t) {
             auto* r = static_cast<const Object_ACL_T*>(v);
             EXPECT_STREQ(r->protectedAttrName, "[Entry Rights]");
             EXPECT_STREQ(r->subjectName, "CN=Amy.O=Acme");
             EXPECT_EQ(r->privileges, 0x1Fu);
         }},
        {"Syn 18 of All", "CN=All.O=Acme", "Syn 18", 18,
         [](const void* v, uint32_t) {
             // The block starts with an array of six string pointers, however many lines the value
             // has.
             auto* lines = static_cast<char* const*>(v);
             EXPECT_STREQ(lines[0], "First line");
             EXPECT_STREQ(lines[1], "Second line");
             // Two lines were given, so slots 2 to 5 must point to empty strings. EXPECT_STREQ
             // tells a null pointer from "", so a null slot fails.
             for (int i = 2; i < 6; ++i)
                 EXPECT_STREQ(lines[i], "");
         }},
        {"Syn 18 of Empty", "CN=Empty.O=Acme", "Syn 18", 18,
         [](const void* v, uint32_t) {
             auto* lines = static_cast<char* const*>(v);
             // Even without any line, all six slots are set.
             for (int i = 0; i < 6; ++i)
                 EXPECT_STREQ(lines[i], "");
         }},
        {"Syn 19 of All", "CN=All.O=Acme", "Syn 19", 19,
         [](const void* v, uint32_t) {
             auto* r = static_cast<const DS_TimeStamp_T*>(v);
             EXPECT_EQ(r->wholeSeconds, 100u);
             EXPECT_EQ(r->eventID, 7u);
         }},
        {"Syn 20 of All", "CN=All.O=Acme", "Syn 20", 20,
         [](const void* v, uint32_t n) { CheckText(v, n, "User"); }},
        {"Syn 21 of All", "CN=All.O=Acme", "Syn 21", 21,
         [](const void* v, uint32_t n) {
             // The size is that of the bare record: the stream's text is neither counted nor
             // pointed to, and the reader sees length 0 and null data.
             EXPECT_EQ(n, sizeof(Octet_String_T));
             auto* r = static_cast<const Octet_String_T*>(v);
             EXPECT_EQ(r->length, 0u);
             EXPECT_EQ(r->data, nullptr);
         }},
        {"Syn 22 of All", "CN=All.O=Acme", "Syn 22", 22,
         [](const void* v, uint32_t) {
             // This is 2^32 - 1, the largest value of 32 unsigned bits; a path through a signed
             // 32-bit number could not hold it.
             EXPECT_EQ(*static_cast<const Counter_T*>(v), 4294967295u);
         }},
        {"Syn 23 of All", "CN=All.O=Acme", "Syn 23", 23,
         [](const void* v, uint32_t) {
             auto* r = static_cast<const Back_Link_T*>(v);
             EXPECT_EQ(r->remoteID, 5u);
             EXPECT_STREQ(r->objectName, "CN=Amy.O=Acme");
         }},
        {"Syn 24 of All", "CN=All.O=Acme", "Syn 24", 24,
         [](const void* v, uint32_t) { EXPECT_EQ(*static_cast<const Time_T*>(v), 100u); }},
        {"Syn 25 of All", "CN=All.O=Acme", "Syn 25", 25,
         [](const void* v, uint32_t) {
             auto* r = static_cast<const Typed_Name_T*>(v);
             EXPECT_STREQ(r->objectName, "CN=Amy.O=Acme");
             EXPECT_EQ(r->level, 2u);
             EXPECT_EQ(r->interval, 60u);
         }},
        {"Syn 26 of All", "CN=All.O=Acme", "Syn 26", 26,
         [](const void* v, uint32_t) {
             auto* r = static_cast<const Hold_T*>(v);
             EXPECT_STREQ(r->objectName, "CN=Amy.O=Acme");
             EXPECT_EQ(r->amount, 9u);
         }},
        {"Syn 27 of All", "CN=All.O=Acme", "Syn 27", 27,
         [](const void* v, uint32_t) { EXPECT_EQ(*static_cast<const Interval_T*>(v), 3600u); }},
    };
    return cases;
}

// Adds the table row to the directory fixture, so that the test body has the fixture's context and
// buffer helpers as well as GetParam().
class ValueLayoutTest : public DirectoryOpsTest,
                        public ::testing::WithParamInterface<LayoutCase> {};

// Reads one attribute and unpacks the answer in the order the buffer requires: attribute count,
// attribute name with its value count and syntax, then size and value.
TEST_P(ValueLayoutTest, LaysOutAsItsRecordInExactlyTheComputedSize) {
    const LayoutCase& c = GetParam();
    Start(kValues);
    Buf_T* out = NewBuf();
    // Asking for one name keeps the answer to one attribute, which the count of 1 below relies on.
    Buf_T* request = NameRequest({c.attribute});
    int32_t iter = NO_MORE_ITERATIONS;
    ASSERT_EQ(DSRead(context, c.object, DS_ATTRIBUTE_VALUES, 0, request, &iter, out), 0);
    // The same constant starts a read and marks its end, so finding it here means that the whole
    // answer fitted into one buffer.
    EXPECT_EQ(iter, NO_MORE_ITERATIONS);
    uint32_t count = 0;
    ASSERT_EQ(DSGetAttrCount(context, out, &count), 0);
    ASSERT_EQ(count, 1u);
    char name[MAX_SCHEMA_NAME_CHARS + 1];
    uint32_t values = 0, syntax = 0;
    ASSERT_EQ(DSGetAttrName(context, out, name, &values, &syntax), 0);
    EXPECT_STREQ(name, c.attribute);
    EXPECT_EQ(syntax, c.syntax);
    ASSERT_EQ(values, 1u);
    uint32_t size = 0;
    // Computing the size leaves the value in place; the DSGetAttrVal below still finds it.
    ASSERT_EQ(DSComputeAttrValSize(context, out, syntax, &size), 0);
    // malloc gives a block aligned for any of the records. It is not cleared, so zeros that a
    // check expects must have been written by the client.
    void* block = std::malloc(size);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(DSGetAttrVal(context, out, syntax, block), 0);
    // An ASSERT inside a check returns from that lambda only, so the block is still freed.
    c.check(block, size);
    std::free(block);
    // DSGetAttrVal, unlike the size call, moves past the value. The attribute had only one, so
    // nothing is left to measure.
    EXPECT_EQ(DSComputeAttrValSize(context, out, syntax, &size), ERR_BUFFER_EMPTY);
}

INSTANTIATE_TEST_SUITE_P(EverySyntax, ValueLayoutTest, ::testing::ValuesIn(Cases()), CaseName());

// Two calls with the wrong syntax are refused, then the right one still gets the value. If a
// refusal moved the buffer on, the last fetch would find it empty.
TEST_F(DirectoryOpsTest, ValueTakenWithAnotherSyntaxIsRefusedAndStaysInTheBuffer) {
    Start(kValues);
    Buf_T* out = NewBuf();
    int32_t iter = NO_MORE_ITERATIONS;
    ASSERT_EQ(DSRead(context, "CN=All.O=Acme", 1, 0, NameRequest({"Syn 08"}), &iter, out), 0);
    uint32_t count = 0, values = 0, syntax = 0, size = 0;
    char name[MAX_SCHEMA_NAME_CHARS + 1];
    ASSERT_EQ(DSGetAttrCount(context, out, &count), 0);
    ASSERT_EQ(DSGetAttrName(context, out, name, &values, &syntax), 0);
    EXPECT_EQ(DSComputeAttrValSize(context, out, SYN_CI_STRING, &size), ERR_BAD_SYNTAX);
    // Starts at 0 so that the -1 at the end can only have come from a fetch.
    Integer_T value = 0;
    EXPECT_EQ(DSGetAttrVal(context, out, SYN_CI_STRING, &value), ERR_BAD_SYNTAX);
    EXPECT_EQ(DSGetAttrVal(context, out, SYN_INTEGER, &value), 0);
    EXPECT_EQ(value, -1);
}

} // namespace
} // namespace treescan::testing
