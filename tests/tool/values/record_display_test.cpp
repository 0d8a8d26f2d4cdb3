// Values laid out on lines of their own, by syntax.
#include "display_test_support.h"
#include "support/named_case.h"

#include <functional>

namespace treescan::testing {
namespace {

// Builds one value for each syntax in the form the display expects, shows it, and compares the
// report. The builder functions fill a HeldValue, which carries both the pointer to the record and
// the memory behind it, so text, bytes and record stay alive together. LayoutTest takes each row
// of the table, calls its builder and passes the result to Display with the row's flags and value
// number. The expected texts fix the labels, margins and line breaks exactly.
const std::string kLongMargin = Blanks(15);
const std::string kDumpMargin = Blanks(10);

struct LayoutCase : NamedCase {
    uint32_t syntax;
    // A function and not a finished value, so the record is built when the test runs.
    std::function<HeldValue()> value;
    uint32_t flags;
    int16_t count;
    std::string expected;
};

class LayoutTest : public DisplayAttributeTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, WritesValue) {
    const LayoutCase& c = GetParam();
    // The built value is a temporary that lasts until the end of this statement, so its pointers
    // are good for the whole call.
    EXPECT_EQ(Display(c.syntax, c.value(), "Some Attribute", c.flags, c.count), 0);
    EXPECT_EQ(Report(), c.expected);
    // The console has to stay empty for every layout, including empty lists and unlisted codes.
    EXPECT_EQ(Console(), "");
}

HeldValue Unknown(std::string_view attribute, uint32_t syntax, std::string_view bytes) {
    HeldValue value;
    // An empty value is given as length 0 with a null data pointer, which the display must not
    // follow.
    Unknown_Attr_T record{value.Text(attribute), syntax, static_cast<uint32_t>(bytes.size()),
                          bytes.empty() ? nullptr : value.Bytes(bytes)};
    value.ptr = value.Hold(record);
    return value;
}

// A chain of list elements in one array, as the client lays it out.
HeldValue CaseIgnoreList(std::vector<std::string> items) {
    HeldValue value;
    // An empty list still has one element. It is marked by a null string, and the display answers
    // with "<Empty list>".
    size_t count = items.empty() ? 1 : items.size();
    auto chain = std::shared_ptr<CI_List_T[]>(new CI_List_T[count]);
    for (size_t i = 0; i < count; ++i) {
        // The last element gets a null pointer, which ends the chain; the others point to their
        // neighbour in the same array.
        chain[i].next = i + 1 < count ? &chain[i + 1] : nullptr;
        chain[i].s = items.empty() ? nullptr : value.Text(items[i]);
    }
    // Hands shared ownership to the value. Without this the array would be freed on return and
    // value.ptr would be left dangling.
    value.blocks.push_back(chain);
    value.ptr = chain.get();
    return value;
}

// Built like the list of strings, but an empty one is a single element of length 0 with null data,
// and the display writes nothing at all for it.
HeldValue OctetList(std::vector<std::string> items) {
    HeldValue value;
    size_t count = items.empty() ? 1 : items.size();
    auto chain = std::shared_ptr<Octet_List_T[]>(new Octet_List_T[count]);
    for (size_t i = 0; i < count; ++i) {
        chain[i].next = i + 1 < count ? &chain[i + 1] : nullptr;
        chain[i].length = items.empty() ? 0 : static_cast<uint32_t>(items[i].size());
        chain[i].data = items.empty() ? nullptr : value.Bytes(items[i]);
    }
    value.blocks.push_back(chain);
    value.ptr = chain.get();
    return value;
}

// Type 1 prints as SMF70 and 0 as SMF71; other types print their number, as the row with 2 shows.
HeldValue EMail(uint32_t type, std::string_view address) {
    HeldValue value;
    value.ptr = value.Hold(EMail_Address_T{type, value.Text(address)});
    return value;
}

// The record is an array of six string pointers. Missing lines become empty strings and not null
// pointers, and any line after the sixth would be dropped.
HeldValue Postal(std::vector<std::string> lines) {
    HeldValue value;
    auto record = std::shared_ptr<char*[]>(new char*[6]);
    for (size_t i = 0; i < 6; ++i)
        record[i] = value.Text(i < lines.size() ? lines[i] : "");
    value.blocks.push_back(record);
    value.ptr = record.get();
    return value;
}

// The ID is stored unsigned but printed signed: 0xFFFFFFFF shows as -1, and 0x01000005 as
// 16777221.
HeldValue BackLink(uint32_t remoteID, std::string_view object) {
    HeldValue value;
    value.ptr = value.Hold(Back_Link_T{remoteID, value.Text(object)});
    return value;
}

// The interval is in seconds: 90061 is 86400 + 3600 + 60 + 1, printed as one day, one hour, one
// minute and one second, "001 01:01:01".
HeldValue TypedName(std::string_view object, uint32_t level, uint32_t interval) {
    HeldValue value;
    value.ptr = value.Hold(Typed_Name_T{value.Text(object), level, interval});
    return value;
}

// The amount is printed signed, so 0xFFFFFFFE comes out as -2.
HeldValue Hold(std::string_view object, uint32_t amount) {
    HeldValue value;
    value.ptr = value.Hold(Hold_T{value.Text(object), amount});
    return value;
}

// Text of up to 55 characters stays on the label's line. With 56, the label stands alone and the
// text follows in pieces of 55 behind a margin of 15. Most of these layouts write the numbered
// label even for kSingle; the back link drops the number.
INSTANTIATE_TEST_SUITE_P(
    Syntaxes, LayoutTest,
    ::testing::Values(
        LayoutCase{"Unknown", SYN_UNKNOWN, [] { return Unknown("Foo", 99, "AB"); }, kMulti, 0,
                   "\n     Value   0: (Unknown Attribute)"
                   "\n        Name  : Foo"
                   "\n        Syntax: 99"
                   "\n        Value : "
                   "\n" +
                       kDumpMargin + "41 42   AB\n" + kDumpMargin},
        LayoutCase{"UnknownEmpty", SYN_UNKNOWN, [] { return Unknown("Foo", 4000000000u, ""); },
                   kSingle, 3,
                   "\n     Value   3: (Unknown Attribute)"
                   "\n        Name  : Foo"
                   "\n        Syntax: 4000000000"
                   "\n        Value : [Empty string]"},
        LayoutCase{"DistinguishedName", SYN_DIST_NAME, [] { return TextValue("CN=Admin.O=Acme"); },
                   kSingle, 0, "\n     Value   0: CN=Admin.O=Acme"},
        LayoutCase{"CaseExact", SYN_CE_STRING, [] { return TextValue("Hello"); }, kMulti, 12,
                   "\n     Value  12: Hello"},
        LayoutCase{"CaseIgnore55", SYN_CI_STRING, [] { return TextValue(std::string(55, 'a')); },
                   kSingle, 0, "\n     Value   0: " + std::string(55, 'a')},
        LayoutCase{"CaseIgnore56", SYN_CI_STRING, [] { return TextValue(std::string(56, 'a')); },
                   kSingle, 0,
                   "\n     Value   0: \n" + kLongMargin + std::string(55, 'a') + "\n" +
                       kLongMargin + "a"},
        LayoutCase{"Printable", SYN_PR_STRING, [] { return TextValue("P"); }, kSingle, 0,
                   "\n     Value   0: P"},
        LayoutCase{"NumericEmpty", SYN_NU_STRING, [] { return TextValue(""); }, kSingle, 0,
                   "\n     Value   0: [Empty string]"},
        LayoutCase{"CaseIgnoreList", SYN_CI_LIST,
                   [] {
                       // The value number 1 comes from the row and repeats on each line, while the
                       // items count from 0.
                       return CaseIgnoreList({"alpha", "beta"});
                   },
                   kMulti, 1, "\nVal   1 Itm  0: alpha\nVal   1 Itm  1: beta"},
        LayoutCase{"CaseIgnoreListEmpty", SYN_CI_LIST, [] { return CaseIgnoreList({}); }, kMulti, 0,
                   "\nVal   0 Itm  0: <Empty list>"},
        LayoutCase{"OctetList", SYN_OCTET_LIST,
                   [] {
                       // Each item gets a label and a complete dump with its own closing margin,
                       // so the next label starts after that margin.
                       return OctetList({"A", "BC", "D"});
                   },
                   kMulti, 0,
                   "\n     Value   0, Octet   0 \n" + kDumpMargin + "41   A\n" + kDumpMargin +
                       "\n     Value   0, Octet   1 \n" + kDumpMargin + "42 43   BC\n" +
                       kDumpMargin + "\n     Value   0, Octet   2 \n" + kDumpMargin + "44   D\n" +
                       kDumpMargin},
        LayoutCase{"OctetListEmpty", SYN_OCTET_LIST, [] { return OctetList({}); }, kMulti, 0, ""},
        LayoutCase{"EMailSmf70", SYN_EMAIL_ADDRESS, [] { return EMail(1, "bob@acme"); }, kMulti, 0,
                   "\n     Value   0: bob@acme (SMF70)"},
        LayoutCase{"EMailSmf71", SYN_EMAIL_ADDRESS, [] { return EMail(0, "bob@acme"); }, kMulti, 1,
                   "\n     Value   1: bob@acme (SMF71)"},
        LayoutCase{"EMailUnknown", SYN_EMAIL_ADDRESS, [] { return EMail(2, "bob@acme"); }, kMulti,
                   0, "\n     Value   0: bob@acme (Unknown type 2)"},
        LayoutCase{"PostalAddress", SYN_PO_ADDRESS,
                   [] {
                       // Only four of the six lines are given; the last two must still appear,
                       // with their number and no text.
                       return Postal({"Acme Inc", "1 Main St", "Springfield", "USA"});
                   },
                   kMulti, 0,
                   "\n     Value   0: "
                   "\n   line 00   >  Acme Inc"
                   "\n   line 01   >  1 Main St"
                   "\n   line 02   >  Springfield"
                   "\n   line 03   >  USA"
                   "\n   line 04   >  "
                   "\n   line 05   >  "},
        LayoutCase{"BackLinkSingle", SYN_BACK_LINK,
                   [] { return BackLink(0xFFFFFFFF, "CN=FS1.O=Acme"); }, kSingle, 0,
                   "\n     Value : ID: -1 NAME: CN=FS1.O=Acme"},
        LayoutCase{"BackLinkMulti", SYN_BACK_LINK,
                   [] { return BackLink(0x01000005, "CN=FS1.O=Acme"); }, kMulti, 1,
                   "\n     Value   1: ID: 16777221 NAME: CN=FS1.O=Acme"},
        LayoutCase{"TypedName", SYN_TYPED_NAME,
                   [] { return TypedName("CN=Queue.O=Acme", 4, 90061); }, kMulti, 0,
                   "\n     Value   0  : "
                   "\n          object: CN=Queue.O=Acme"
                   "\n      type level: 4"
                   "\n        interval: 001 01:01:01"},
        LayoutCase{"Hold", SYN_HOLD, [] { return Hold("CN=Bob.O=Acme", 100); }, kMulti, 0,
                   "\n     Value   0: CN=Bob.O=Acme  for 100"},
        LayoutCase{"HoldNegative", SYN_HOLD, [] { return Hold("CN=Bob.O=Acme", 0xFFFFFFFE); },
                   kMulti, 0, "\n     Value   0: CN=Bob.O=Acme  for -2"},
        // Class Name and the IDs the tool does not know show as text, with no blank after
        // the colon.
        LayoutCase{"ClassName", SYN_CLASS_NAME, [] { return TextValue("Top"); }, kMulti, 0,
                   "\n     Value   0:Top"},
        LayoutCase{"IdAbove27", 28, [] { return TextValue("Top"); }, kMulti, 1,
                   "\n     Value   1:Top"},
        LayoutCase{"Id255", 255, [] { return TextValue(std::string(56, 'c')); }, kMulti, 0,
                   "\n     Value   0:\n" + kLongMargin + std::string(55, 'c') + "\n" + kLongMargin +
                       "c"}),
    CaseName());

} // namespace
} // namespace treescan::testing
