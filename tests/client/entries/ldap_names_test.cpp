// DNs and typed full names: conversion both ways for the hard DN forms, the naming context as
// one name component, names outside the naming contexts, malformed names and the length limit.
#include "client/entries/ldap_names.h"

#include "client/directory/directory_types.h"

#include "support/named_case.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ldap.h>

namespace treescan::testing {
namespace {

using client::entries::DnKey;
using client::entries::DnParts;
using client::entries::EntryNames;
using client::entries::NameMapper;
using client::entries::NormalDn;
using client::entries::ParseDn;
using ::testing::HasSubstr;
using ::testing::ValuesIn;

// The third context lies below the second, so a name under ou=Sub,o=Acme matches both and the
// longer one must win. All three are written plain, without blanks or escapes, which the
// PlainNaming test relies on for the mapper it compares. That test also appends to a copy of this
// list and compares context indexes, so the order matters there.
const std::vector<std::string> kContexts{"dc=example,dc=com", "o=Acme", "ou=Sub,o=Acme"};

NameMapper Mapper() {
    std::string error;
    std::optional<NameMapper> mapper = NameMapper::Create(kContexts, error);
    EXPECT_TRUE(mapper) << error;
    return *mapper;
}

// The canonical DN may be spelled differently from dn: "cn=Smith\, Alice" goes in and "cn=Smith\2C
// Alice" comes back, though both stand for the same name.
struct RoundTripCase : NamedCase {
    std::string dn;
    std::string fullName;
    std::string canonicalDn; // ldap_dn2str's form of dn
};

// The two forms escape different characters. A dot separates components in a full name, so "J.R.
// Smith" becomes "J\.R\. Smith" there and stays bare in the DN; a comma is the reverse. The type
// is escaped as well as the value, hence "2\.5\.4\.3=Bob" for a numeric type.
const RoundTripCase kRoundTrips[] = {
    {{"entry_under_context"},
     "cn=Bob,ou=People,dc=example,dc=com",
     "cn=Bob.ou=People.dc=example.dc=com",
     "cn=Bob,ou=People,dc=example,dc=com"},
    {{"the_context_itself"}, "dc=example,dc=com", "dc=example.dc=com", "dc=example,dc=com"},
    {{"root"}, "", "[Root]", ""},
    {{"escaped_comma"},
     "cn=Smith\\, Alice,o=Acme",
     "cn=Smith, Alice.o=Acme",
     "cn=Smith\\2C Alice,o=Acme"},
    {{"comma_as_hex_escape"},
     "cn=Smith\\2C Alice,o=Acme",
     "cn=Smith, Alice.o=Acme",
     "cn=Smith\\2C Alice,o=Acme"},
    {{"multi_valued_rdn"},
     "cn=Alice+uid=a1,o=Acme",
     "cn=Alice+uid=a1.o=Acme",
     "cn=Alice+uid=a1,o=Acme"},
    {{"plus_in_value"}, "cn=a\\+b,o=Acme", "cn=a\\+b.o=Acme", "cn=a\\2Bb,o=Acme"},
    {{"dots_in_value"}, "cn=J.R. Smith,o=Acme", "cn=J\\.R\\. Smith.o=Acme", "cn=J.R. Smith,o=Acme"},
    {{"equals_in_value"}, "cn=a\\=b,o=Acme", "cn=a\\=b.o=Acme", "cn=a\\3Db,o=Acme"},
    {{"backslash_in_value"}, "cn=a\\\\b,o=Acme", "cn=a\\\\b.o=Acme", "cn=a\\5Cb,o=Acme"},
    {{"leading_hash_in_string"}, "cn=\\#1,o=Acme", "cn=\\#1.o=Acme", "cn=\\231,o=Acme"},
    {{"hash_inside_string"}, "cn=a#1,o=Acme", "cn=a#1.o=Acme", "cn=a#1,o=Acme"},
    {{"leading_and_trailing_blanks"},
     "cn=\\ Bob\\ ,o=Acme",
     "cn= Bob .o=Acme",
     "cn=\\20Bob\\20,o=Acme"},
    {{"utf8_escaped"},
     "cn=J\\C3\\BCrgen,o=Acme",
     "cn=J\xC3\xBCrgen.o=Acme",
     "cn=J\\C3\\BCrgen,o=Acme"},
    {{"utf8_raw"}, "cn=J\xC3\xBCrgen,o=Acme", "cn=J\xC3\xBCrgen.o=Acme", "cn=J\\C3\\BCrgen,o=Acme"},
    {{"hex_encoded_ber_value"},
     "cn=#04024869,o=Acme",
     "cn=#04024869.o=Acme",
     "cn=#04024869,o=Acme"},
    // RFC 4514 lets a control byte inside a value stand unescaped, and ldap_dn2str does so.
    {{"control_byte"}, "cn=a\\0Ab,o=Acme", "cn=a\\0Ab.o=Acme", "cn=a\nb,o=Acme"},
    {{"numeric_oid_type"}, "2.5.4.3=Bob,o=Acme", "2\\.5\\.4\\.3=Bob.o=Acme", "2.5.4.3=Bob,o=Acme"},
    {{"types_as_the_server_spells_them"},
     "CN=Bob,commonName=x,O=Acme",
     "CN=Bob.commonName=x.O=Acme",
     "CN=Bob,commonName=x,O=Acme"},
    {{"context_matched_ignoring_case"},
     "cn=x,DC=Example,DC=COM",
     "cn=x.DC=Example.DC=COM",
     "cn=x,DC=Example,DC=COM"},
    {{"nested_context"}, "cn=x,ou=Sub,o=Acme", "cn=x.ou=Sub.o=Acme", "cn=x,ou=Sub,o=Acme"},
};

class NameRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(NameRoundTrip, ConvertsBothWaysExactly) {
    const RoundTripCase& row = GetParam();
    NameMapper mapper = Mapper();
    std::string fullName;
    // Each step feeds the next, so a failed conversion ends the test here instead of reporting
    // follow-on mismatches.
    ASSERT_EQ(mapper.ToFullName(row.dn, fullName), 0);
    EXPECT_EQ(fullName, row.fullName);
    std::string dn;
    ASSERT_EQ(mapper.ToDn(fullName, dn), 0);
    EXPECT_EQ(dn, row.canonicalDn);
    std::string again;
    // Starts from the canonical DN, not from the row's own, so both spellings of a DN are shown to
    // give one full name.
    ASSERT_EQ(mapper.ToFullName(dn, again), 0);
    EXPECT_EQ(again, row.fullName);
}

INSTANTIATE_TEST_SUITE_P(Names, NameRoundTrip, ValuesIn(kRoundTrips), CaseName());

struct ToDnCase : NamedCase {
    std::string fullName;
    DSCCODE code;
    std::string dn;
};

const ToDnCase kToDn[] = {
    {{"root_any_case"}, "[root]", 0, ""},
    {{"empty_is_root"}, "", 0, ""},
    {{"root_with_trailing_dot"}, "[Root].", 0, ""},
    {{"only_a_dot"}, ".", ERR_INVALID_OBJECT_NAME, ""},
    {{"one_trailing_dot_ignored"}, "cn=Bob.o=Acme.", 0, "cn=Bob,o=Acme"},
    {{"escaped_trailing_dot_kept"}, "cn=Bob\\..o=Acme", 0, "cn=Bob.,o=Acme"},
    {{"lower_case_hex_value"}, "cn=#04024869.o=Acme", 0, "cn=#04024869,o=Acme"},
    {{"hex_escape_in_name"}, "cn=a\\2Cb.o=Acme", 0, "cn=a\\2Cb,o=Acme"},
    {{"unescaped_oid_type_is_split"}, "2.5.4.3=Bob.o=Acme", ERR_INVALID_OBJECT_NAME, ""},
    {{"equals_in_value_unescaped"}, "cn=a=b.o=Acme", 0, "cn=a\\3Db,o=Acme"},
    {{"longest_limit_accepted"},
     "cn=" + std::string(246, 'x') + ".o=Acme",
     0,
     "cn=" + std::string(246, 'x') + ",o=Acme"},
    {{"outside_every_context"}, "cn=Bob.o=Other", ERR_NO_SUCH_ENTRY, ""},
    {{"part_of_a_context_only"}, "dc=com", ERR_NO_SUCH_ENTRY, ""},
    {{"typeless_component"}, "Bob.o=Acme", ERR_INVALID_OBJECT_NAME, ""},
    {{"empty_component"}, "cn=Bob..o=Acme", ERR_INVALID_OBJECT_NAME, ""},
    {{"empty_type"}, "=Bob.o=Acme", ERR_INVALID_OBJECT_NAME, ""},
    {{"blank_in_type"}, "c n=Bob.o=Acme", ERR_INVALID_OBJECT_NAME, ""},
    {{"bad_hex_value"}, "cn=#0G.o=Acme", ERR_INVALID_OBJECT_NAME, ""},
    {{"odd_hex_value"}, "cn=#040.o=Acme", ERR_INVALID_OBJECT_NAME, ""},
    {{"trailing_backslash"}, "o=Acme\\", ERR_INVALID_OBJECT_NAME, ""},
    {{"over_the_limit"}, "cn=" + std::string(247, 'x') + ".o=Acme", ERR_DN_TOO_LONG, ""},
};

class NameToDn : public ::testing::TestWithParam<ToDnCase> {};

TEST_P(NameToDn, GivesTheDnOrTheCode) {
    const ToDnCase& row = GetParam();
    // On a refusal the output must still hold this text; on success even the root, whose DN is
    // empty, must replace it.
    std::string dn = "unchanged";
    EXPECT_EQ(Mapper().ToDn(row.fullName, dn), row.code);
    EXPECT_EQ(dn, row.code == 0 ? row.dn : "unchanged");
}

// The prefix "Names" serves several suites in this file. The fixture's name is part of the full
// test name, so equal row names in different tables do not clash.
INSTANTIATE_TEST_SUITE_P(Names, NameToDn, ValuesIn(kToDn), CaseName());

TEST(NameMapper, ToDnTellsTheNamingContext) {
    NameMapper mapper = Mapper();
    std::string dn;
    // No index into the three contexts has this value, so the index checked below must have been
    // set by ToDn.
    size_t context = 99;
    ASSERT_EQ(mapper.ToDn("cn=x.ou=Sub.o=Acme", dn, &context), 0);
    EXPECT_EQ(mapper.Contexts()[context], "ou=Sub,o=Acme"); // the longest suffix
    // Since ou=Other is no context, the match falls back to its parent o=Acme. The index still
    // holds the result of the call before, so this also shows that it is overwritten.
    ASSERT_EQ(mapper.ToDn("cn=x.ou=Other.o=Acme", dn, &context), 0);
    EXPECT_EQ(mapper.Contexts()[context], "o=Acme");
}

// There is no expected name, since every row must be refused and leave the output as it was.
struct ToNameFailureCase : NamedCase {
    std::string dn;
    DSCCODE code;
};

// With 250 x's the name has 3 + 250 + 7 = 260 characters, over the limit of 256. With 126 dots the
// DN has only 136, but the escaped name has 3 + 252 + 7 = 262, so the length has to be judged
// after escaping. In the unbalanced row the first backslash escapes the comma and the last one has
// nothing to escape.
const ToNameFailureCase kToNameFailures[] = {
    {{"outside_every_context"}, "cn=Bob,o=Other", ERR_NO_SUCH_ENTRY},
    {{"subschema_entry"}, "cn=Subschema", ERR_NO_SUCH_ENTRY},
    {{"not_a_dn"}, "Bob", ERR_INVALID_OBJECT_NAME},
    {{"unbalanced_escape"}, "cn=a\\,o=Acme\\", ERR_INVALID_OBJECT_NAME},
    // libldap parses these bytes but cannot write the DN back, so no full name may come of it.
    {{"value_not_utf8"}, "cn=Pe\x93ople,o=Acme", ERR_INVALID_OBJECT_NAME},
    {{"value_cut_utf8"}, "cn=J\xC3,o=Acme", ERR_INVALID_OBJECT_NAME},
    {{"hex_value_without_bytes"}, "cn=#,o=Acme", ERR_INVALID_OBJECT_NAME},
    {{"name_over_the_limit"}, "cn=" + std::string(250, 'x') + ",o=Acme", ERR_DN_TOO_LONG},
    // Escaping makes the name longer than the DN: 126 dots become 252 characters.
    {{"escapes_over_the_limit"}, "cn=" + std::string(126, '.') + ",o=Acme", ERR_DN_TOO_LONG},
};

class DnToName : public ::testing::TestWithParam<ToNameFailureCase> {};

TEST_P(DnToName, RefusesWithTheCode) {
    std::string name = "unchanged";
    EXPECT_EQ(Mapper().ToFullName(GetParam().dn, name), GetParam().code);
    EXPECT_EQ(name, "unchanged");
}

INSTANTIATE_TEST_SUITE_P(Names, DnToName, ValuesIn(kToNameFailures), CaseName());

// The rdn is in full-name form, with dots escaped, and stays empty in the rows that are refused.
struct DescribeCase : NamedCase {
    std::string dn;
    DSCCODE code;
    std::string rdn;
};

// An entry that is itself a naming context has the whole context as its rdn, "dc=example.dc=com"
// and not "dc=example". In the last row the rdn alone has 3 + 257 = 260 characters, so it is over
// the limit before its parent is added.
const DescribeCase kDescriptions[] = {
    {{"entry"}, "cn=Bob,ou=People,dc=example,dc=com", 0, "cn=Bob"},
    {{"multi_valued"}, "cn=A+uid=a,o=Acme", 0, "cn=A+uid=a"},
    {{"escaped_value"}, "cn=J.R.,o=Acme", 0, "cn=J\\.R\\."},
    {{"context_is_one_component"}, "dc=example,dc=com", 0, "dc=example.dc=com"},
    {{"nested_context_is_one_component"}, "ou=Sub,o=Acme", 0, "ou=Sub.o=Acme"},
    {{"root_has_no_rdn"}, "", ERR_NO_SUCH_ENTRY, ""},
    {{"outside_every_context"}, "cn=x,o=Other", ERR_NO_SUCH_ENTRY, ""},
    {{"over_the_limit"}, "cn=" + std::string(257, 'x') + ",o=Acme", ERR_DN_TOO_LONG, ""},
};

class Describe : public ::testing::TestWithParam<DescribeCase> {};

TEST_P(Describe, GivesTheRdnAsAListingShowsItAndTheFullName) {
    const DescribeCase& row = GetParam();
    EntryNames names;
    EXPECT_EQ(Mapper().Describe(row.dn, names), row.code);
    EXPECT_EQ(names.rdn, row.rdn);
    // This runs for refused rows too: a DN outside every context or over the limit still parses,
    // and its normal form must match the key. The key is compared after folding, because normal
    // keeps the case of the DN.
    EXPECT_EQ(client::FoldName(names.normal), DnKey(row.dn).value_or(""));
    std::string fullName;
    // The full name is compared only where both calls succeed; Describe and ToFullName must then
    // agree on it.
    if (row.code == 0 && Mapper().ToFullName(row.dn, fullName) == 0) {
        EXPECT_EQ(names.fullName, fullName);
    }
}

TEST(NameMapper, DescribesNoDnThatDoesNotParse) {
    EntryNames names;
    EXPECT_EQ(Mapper().Describe("not a dn", names), ERR_INVALID_OBJECT_NAME);
}

INSTANTIATE_TEST_SUITE_P(Names, Describe, ValuesIn(kDescriptions), CaseName());

// One bad context is enough to refuse the whole mapper, even after a good one, and the error
// quotes the context at fault.
TEST(NameMapper, RefusesANamingContextThatIsNoDn) {
    std::string error;
    std::vector<std::string> contexts{"o=Acme", "not a dn"};
    EXPECT_FALSE(NameMapper::Create(contexts, error));
    EXPECT_THAT(error, HasSubstr("\"not a dn\""));
}

// DNs written as exports write them are read without libldap; these and the near misses that
// go to libldap must read as libldap reads them: the same parts, the same normal form.
struct LibldapCase : NamedCase {
    // No expected result is stored: the test asks libldap at run time, so a new row needs only a
    // name and a DN.
    std::string dn;
};

const LibldapCase kLibldapReadings[] = {
    {{"plain"}, "cn=Bob,ou=People,dc=example,dc=com"},
    {{"one_rdn"}, "o=Acme"},
    {{"blank_inside_value"}, "cn=Alice  Smith,o=Acme"},
    {{"punctuation_in_value"}, "cn=J.R. (x)*!?&'/:[]{}|~`^@$%_,o=Acme"},
    {{"digits_and_dash_in_type"}, "x-a1b=v,o=Acme"},
    {{"types_in_any_case"}, "CN=Bob,O=Acme"},
    {{"blank_after_comma"}, "cn=Bob, o=Acme"},
    {{"blank_before_comma"}, "cn=Bob ,o=Acme"},
    {{"blanks_around_equals"}, "cn = Bob,o=Acme"},
    {{"leading_blank_in_value"}, "cn=\\ Bob,o=Acme"},
    {{"semicolon_separator"}, "cn=Bob;o=Acme"},
    {{"quoted_value"}, "cn=\"Bob\",o=Acme"},
    {{"plus_separator"}, "cn=Bob+uid=b,o=Acme"},
    {{"hash_inside_value"}, "cn=a#1,o=Acme"},
    {{"equals_inside_value"}, "cn=a=b,o=Acme"},
    {{"oid_type"}, "2.5.4.3=Bob,o=Acme"},
    {{"oid_prefixed_type"}, "OID.2.5.4.3=Bob,o=Acme"},
    {{"utf8_value"}, "cn=J\xC3\xBCrgen,o=Acme"},
    {{"escaped_comma"}, "cn=a\\,b,o=Acme"},
    {{"empty_value"}, "cn=,o=Acme"},
    {{"trailing_comma"}, "cn=Bob,"},
};

class LibldapReading : public ::testing::TestWithParam<LibldapCase> {};

// Reads the DN with libldap first, then checks that ParseDn and both forms of NormalDn agree with
// it, on refusal as well as on the parts.
TEST_P(LibldapReading, GivesThePartsAndNormalFormLibldapGives) {
    const std::string& dn = GetParam().dn;
    LDAPDN raw = nullptr;
    const bool parses = ldap_str2dn(dn.c_str(), &raw, LDAP_DN_FORMAT_LDAPV3) == LDAP_SUCCESS;
    std::optional<DnParts> parts = ParseDn(dn);
    DnParts normalParts;
    std::optional<std::string> normal = NormalDn(dn, normalParts);
    EXPECT_EQ(NormalDn(dn), normal); // the form alone is the same
    // Stops on a disagreement, because the code below goes through raw and parts side by side and
    // needs both to be there.
    ASSERT_EQ(parts.has_value(), parses);
    if (!parses) {
        EXPECT_FALSE(normal);
        return;
    }
    char* text = nullptr;
    // libldap allocates this text and the caller owns it, so it is released with ldap_memfree
    // below, apart from raw, which ldap_dnfree releases.
    ASSERT_EQ(ldap_dn2str(raw, &text, LDAP_DN_FORMAT_LDAPV3), LDAP_SUCCESS);
    ASSERT_TRUE(normal);
    EXPECT_EQ(*normal, text);
    size_t rdns = 0;
    // libldap ends the list of RDNs, and the list of values in each RDN, with a null pointer. The
    // test for raw itself covers an empty DN, for which there is no list at all.
    for (; raw != nullptr && raw[rdns] != nullptr; ++rdns) {
        // Checked before parts is indexed, so a reading with too few RDNs fails here instead of
        // reading past the end.
        ASSERT_LT(rdns, parts->size());
        size_t avas = 0;
        for (; raw[rdns][avas] != nullptr; ++avas) {
            ASSERT_LT(avas, (*parts)[rdns].size());
            const LDAPAVA& ava = *raw[rdns][avas];
            // A berval carries its own length and may hold zero bytes, so the string is built from
            // pointer and length.
            EXPECT_EQ((*parts)[rdns][avas].type,
                      std::string(ava.la_attr.bv_val, ava.la_attr.bv_len));
            EXPECT_EQ((*parts)[rdns][avas].value,
                      std::string(ava.la_value.bv_val, ava.la_value.bv_len));
        }
        EXPECT_EQ((*parts)[rdns].size(), avas);
    }
    // The check inside the loop catches only too few RDNs; comparing the final count catches too
    // many. The parts that NormalDn hands out are checked by count alone.
    EXPECT_EQ(parts->size(), rdns);
    EXPECT_EQ(normalParts.size(), rdns);
    ldap_memfree(text);
    ldap_dnfree(raw);
}

INSTANTIATE_TEST_SUITE_P(Names, LibldapReading, ValuesIn(kLibldapReadings), CaseName());

// A plain DN is named from its text when every naming context is written plain; one context
// written otherwise ("o=Other, c=X", a blank after the comma) has every DN named from its
// parts. Both must give the same names and codes.
struct PlainNamingCase : NamedCase {
    // Neither names nor codes are stored, because the test compares two mappers with each other.
    // The tables above pin down the actual results.
    std::string dn;
};

// "xo=Acme" ends with the text "o=Acme" but is a different RDN, so a match on text must start at
// the beginning of an RDN. In the row longer than a context, dc=example,dc=com stands in the
// middle and only o=Acme is a suffix. With 250 x's the rdn has 253 characters and fits the limit
// of 256, while the full name has 260 and does not.
const PlainNamingCase kPlainNamings[] = {
    {{"entry"}, "cn=Bob,ou=People,dc=example,dc=com"},
    {{"dots_in_values"}, "cn=J.R. Smith,ou=a.b,o=Acme"},
    {{"context"}, "dc=example,dc=com"},
    {{"context_in_other_case"}, "CN=x,DC=Example,DC=COM"},
    {{"nested_context_is_the_longest"}, "cn=x,ou=Sub,o=Acme"},
    {{"nested_context_itself"}, "OU=sub,O=acme"},
    {{"suffix_that_is_no_whole_rdn"}, "cn=x,xo=Acme"},
    {{"outside_every_context"}, "cn=x,o=Elsewhere"},
    {{"longer_than_a_context"}, "cn=x,dc=example,dc=com,o=Acme"},
    {{"over_the_limit"}, "cn=" + std::string(250, 'x') + ",o=Acme"},
    {{"over_the_limit_with_escapes"}, "cn=" + std::string(248, '.') + ",o=Acme"},
};

class PlainNaming : public ::testing::TestWithParam<PlainNamingCase> {};

TEST_P(PlainNaming, NamesAsThePartsDo) {
    std::string error;
    // The extra context goes at the end of the copy, so the shared ones keep their indexes; the
    // comparison of fromText.context with fromParts.context depends on that.
    std::vector<std::string> partsContexts = kContexts;
    partsContexts.push_back("o=Other, c=X");
    std::optional<NameMapper> byParts = NameMapper::Create(partsContexts, error);
    ASSERT_TRUE(byParts) << error;
    const NameMapper plain = Mapper();
    const std::string& dn = GetParam().dn;

    EntryNames fromText;
    EntryNames fromParts;
    EXPECT_EQ(plain.Describe(dn, fromText), byParts->Describe(dn, fromParts));
    EXPECT_EQ(fromText.normal, fromParts.normal);
    EXPECT_EQ(fromText.rdn, fromParts.rdn);
    EXPECT_EQ(fromText.fullName, fromParts.fullName);
    EXPECT_EQ(fromText.context, fromParts.context);

    // Both strings start out equal, so if only one of the two mappers wrote to its output on a
    // refusal, the comparison below would show it.
    std::string textName = "unset";
    std::string partsName = "unset";
    EXPECT_EQ(plain.ToFullName(dn, textName), byParts->ToFullName(dn, partsName));
    EXPECT_EQ(textName, partsName);
}

INSTANTIATE_TEST_SUITE_P(Names, PlainNaming, ValuesIn(kPlainNamings), CaseName());

} // namespace
} // namespace treescan::testing
