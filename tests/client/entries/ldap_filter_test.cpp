// Client filter expressions as RFC 4515 filter strings: nesting, value escaping, values by
// syntax, names converted to DNs, and attribute names that would change the filter.
#include "client/entries/ldap_filter.h"

#include "support/named_case.h"

#include <gtest/gtest.h>

namespace treescan::testing {
namespace {

using client::FilterNode;
using client::FilterValue;
using client::entries::NameMapper;
using client::entries::ToLdapFilter;
using ::testing::ValuesIn;
using Kind = FilterNode::Kind;

// The syntax, not the type held in the value, decides how the value is written: uint32_t 1 comes
// out as TRUE under SYN_BOOLEAN, while a uint32_t under SYN_INTEGER is read as signed.
FilterNode Eq(std::string attribute, uint32_t syntax, FilterValue value) {
    return {Kind::Equals, std::move(attribute), syntax, std::move(value), {}};
}
// A presence test compares no value, so syntax 0 and an empty value only fill the fields; the
// expected text is just the name and "=*".
FilterNode Present(std::string attribute) {
    return {Kind::Present, std::move(attribute), 0, {}, {}};
}
// And, Or and Not use only their operands. An empty list can be built here on purpose, as the
// empty_and row needs one to be refused.
FilterNode Node(Kind kind, std::vector<FilterNode> operands) {
    return {kind, {}, 0, {}, std::move(operands)};
}

// The text counts only when code is 0; rows that expect a refusal leave it empty.
struct FilterCase : NamedCase {
    FilterNode filter;
    DSCCODE code;
    std::string text;
};

// Three values are worked out: 4294967295 is 2^32 - 1, which is -1 as a signed 32-bit number;
// 1709210096 seconds after the start of 1970 is 2024-02-29 12:34:56 UTC; and the comma in "Smith,
// Alice" becomes \2C in the DN, whose backslash the filter then escapes as \5C, giving \5C2C.
const FilterCase kFilters[] = {
    {{"equals_text"}, Eq("cn", SYN_CI_STRING, "Bob"), 0, "(cn=Bob)"},
    {{"object_class_name"},
     Eq("Object Class", SYN_CLASS_NAME, "person"),
     0,
     "(objectClass=person)"},
    {{"object_class_any_case"}, Present("OBJECT CLASS"), 0, "(objectClass=*)"},
    {{"special_characters_escaped"},
     Eq("cn", SYN_CI_STRING, "a*(b)\\"),
     0,
     "(cn=a\\2A\\28b\\29\\5C)"},
    {{"nul_escaped"}, Eq("cn", SYN_CI_STRING, std::string("a\0b", 3)), 0, "(cn=a\\00b)"},
    {{"present"}, Present("mail"), 0, "(mail=*)"},
    {{"attribute_option"}, Eq("cn;lang-de", SYN_CI_STRING, "x"), 0, "(cn;lang-de=x)"},
    {{"numeric_oid_attribute"}, Present("2.5.4.3"), 0, "(2.5.4.3=*)"},
    {{"nested"},
     Node(Kind::And, {Eq("Object Class", SYN_CLASS_NAME, "person"),
                      Node(Kind::Or, {Eq("cn", SYN_CI_STRING, "A"), Eq("cn", SYN_CI_STRING, "B")}),
                      Node(Kind::Not, {Present("mail")})}),
     0,
     "(&(objectClass=person)(|(cn=A)(cn=B))(!(mail=*)))"},
    {{"boolean"}, Eq("flag", SYN_BOOLEAN, uint32_t{1}), 0, "(flag=TRUE)"},
    {{"boolean_false"}, Eq("flag", SYN_BOOLEAN, uint32_t{0}), 0, "(flag=FALSE)"},
    {{"integer_signed"},
     Eq("shadowFlag", SYN_INTEGER, uint32_t{4294967295u}),
     0,
     "(shadowFlag=-1)"},
    {{"time_generalized"},
     Eq("modifyTimestamp", SYN_TIME, uint32_t{1709210096}),
     0,
     "(modifyTimestamp=20240229123456Z)"},
    {{"name_as_dn"},
     Eq("member", SYN_DIST_NAME, "cn=Bob.ou=Sales.o=Acme"),
     0,
     "(member=cn=Bob,ou=Sales,o=Acme)"},
    {{"name_with_escapes_as_dn"},
     Eq("member", SYN_DIST_NAME, "cn=Smith, Alice.o=Acme"),
     0,
     "(member=cn=Smith\\5C2C Alice,o=Acme)"},
    {{"name_outside_contexts"},
     Eq("member", SYN_DIST_NAME, "cn=Bob.o=Other"),
     ERR_NO_SUCH_ENTRY,
     ""},
    {{"attribute_that_injects"},
     Eq("cn)(uid=*", SYN_CI_STRING, "x"),
     ERR_INVALID_FILTER_SYNTAX,
     ""},
    {{"attribute_with_blank"}, Present("Given Name"), ERR_INVALID_FILTER_SYNTAX, ""},
    {{"attribute_empty"}, Present(""), ERR_INVALID_FILTER_SYNTAX, ""},
    {{"empty_and"}, Node(Kind::And, {}), ERR_INVALID_FILTER_SYNTAX, ""},
    {{"bad_operand_deep_inside"},
     Node(Kind::Or, {Present("cn"), Node(Kind::Not, {Present("a=b")})}),
     ERR_INVALID_FILTER_SYNTAX,
     ""},
};

class LdapFilterTable : public ::testing::TestWithParam<FilterCase> {};

// The only naming context is o=Acme, so the row naming cn=Bob.o=Other fails in the name conversion
// and its code must come through ToLdapFilter as it is.
TEST_P(LdapFilterTable, WritesTheFilterOrRefuses) {
    std::string error;
    std::vector<std::string> contexts{"o=Acme"};
    std::optional<NameMapper> names = NameMapper::Create(contexts, error);
    ASSERT_TRUE(names);
    std::string text = "unchanged";
    EXPECT_EQ(ToLdapFilter(GetParam().filter, *names, text), GetParam().code);
    // A refused filter must leave the caller's string alone, even when the bad operand lies two
    // levels down behind a good one, so that no half-written filter gets out.
    EXPECT_EQ(text, GetParam().code == 0 ? GetParam().text : "unchanged");
}

// GoogleTest requires the names a generator gives to be unique within the suite and made of
// letters, digits and underscores, so a new row needs such a name.
INSTANTIATE_TEST_SUITE_P(Filter, LdapFilterTable, ValuesIn(kFilters), CaseName());

} // namespace
} // namespace treescan::testing
