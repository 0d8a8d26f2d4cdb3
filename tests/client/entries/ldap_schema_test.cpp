// Subschema definitions mapped onto attribute and class definitions: syntaxes by the table
// and by inheritance, flags, bounds, aliases, the container rule, the "Object Class" name, and
// faulty definitions; last the schema a running slapd delivers.
#include "client/entries/ldap_schema.h"

#include "support/ldap/slapd_server.h"
#include "support/named_case.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ldap.h>

#include <fstream>

namespace treescan::testing {
namespace {

using client::AttributeDef;
using client::ClassDef;
using client::entries::LdapSchema;
using client::entries::MapSchema;
using client::entries::SubschemaTexts;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::ValuesIn;

const std::filesystem::path kFixtures =
    std::filesystem::path(TREESCAN_SOURCE_DIR) / "tests/fixtures/ldap";

// Definitions the schema files do not hold, for the rules they would not show.
const std::vector<std::string> kTestAttributes{
    "( 1.3.6.1.4.1.99999.1.1 NAME 'exactName' EQUALITY caseExactMatch "
    "SYNTAX 1.3.6.1.4.1.1466.115.121.1.15{64} )",
    "( 1.3.6.1.4.1.99999.1.2 NAME 'exactChild' SUP exactName SINGLE-VALUE )",
    "( 1.3.6.1.4.1.99999.1.3 NAME 'privateBinary' SYNTAX 1.2.3.4.5 )",
    "( 1.3.6.1.4.1.99999.1.4 NAME 'privateText' SYNTAX 1.2.3.4.6 )",
    "( 1.3.6.1.4.1.99999.1.5 NAME 'loopA' SUP loopB )",
    "( 1.3.6.1.4.1.99999.1.6 NAME 'loopB' SUP loopA )",
};
const std::vector<std::string> kTestClasses{
    "( 1.3.6.1.4.1.99999.2.1 NAME 'testThing' SUP top STRUCTURAL MUST ( commonName $ 2.5.4.4 ) "
    "MAY ( unknownAttr $ OBJECTCLASS ) )",
    "( 1.3.6.1.4.1.99999.2.2 NAME 'testBranch' SUP organizationalUnit STRUCTURAL )",
    "( 1.3.6.1.4.1.99999.2.3 NAME 'loopX' SUP loopY STRUCTURAL )",
    "( 1.3.6.1.4.1.99999.2.4 NAME 'loopY' SUP loopX AUXILIARY )",
};

SubschemaTexts FixtureTexts() {
    SubschemaTexts texts;
    std::ifstream in(kFixtures / "subschema.txt");
    std::string line;
    while (std::getline(in, line)) {
        auto take = [&](std::string_view prefix, std::vector<std::string>& list) {
            if (line.starts_with(prefix))
                list.push_back(line.substr(prefix.size()));
        };
        take("attributeTypes: ", texts.attributeTypes);
        take("objectClasses: ", texts.objectClasses);
        take("ldapSyntaxes: ", texts.ldapSyntaxes);
    }
    texts.attributeTypes.insert(texts.attributeTypes.end(), kTestAttributes.begin(),
                                kTestAttributes.end());
    texts.objectClasses.insert(texts.objectClasses.end(), kTestClasses.begin(), kTestClasses.end());
    return texts;
}

const LdapSchema& Fixture() {
    static const LdapSchema schema = MapSchema(FixtureTexts());
    return schema;
}

TEST(LdapSchemaFixture, ParsesEveryDefinition) {
    EXPECT_THAT(Fixture().problems, IsEmpty());
}

struct AttributeCase : NamedCase {
    std::string name;
    std::string canonical;
    uint32_t syntax;
    uint32_t flags;
    uint32_t upper;
};

constexpr uint32_t SV = DS_SINGLE_VALUED_ATTR;
constexpr uint32_t SZ = DS_SIZED_ATTR;
constexpr uint32_t RO = DS_READ_ONLY_ATTR;
constexpr uint32_t ST = DS_STRING_ATTR;

const AttributeCase kAttributes[] = {
    {{"object_class_renamed"}, "objectClass", "Object Class", SYN_CLASS_NAME, 0, 0},
    {{"dn"}, "aliasedObjectName", "aliasedObjectName", SYN_DIST_NAME, SV, 0},
    {{"dn_inherited"}, "member", "member", SYN_DIST_NAME, 0, 0},
    {{"name_and_optional_uid"}, "uniqueMember", "uniqueMember", SYN_DIST_NAME, 0, 0},
    {{"directory_string_inherited_with_bound"}, "cn", "cn", SYN_CI_STRING, SZ | ST, 32768},
    {{"directory_string_case_exact"}, "exactName", "exactName", SYN_CE_STRING, SZ | ST, 64},
    {{"case_exact_inherited"}, "exactChild", "exactChild", SYN_CE_STRING, SV | SZ | ST, 64},
    {{"ia5_case_ignore"}, "dc", "dc", SYN_CI_STRING, SV | ST, 0},
    {{"ia5_case_ignore_bounded"}, "mail", "mail", SYN_CI_STRING, SZ | ST, 256},
    {{"ia5_case_exact"}, "homeDirectory", "homeDirectory", SYN_CE_STRING, SV | ST, 0},
    {{"country_string_own_syntax_over_sup"}, "c", "c", SYN_PR_STRING, SV | ST, 0},
    {{"numeric_string"}, "x121Address", "x121Address", SYN_NU_STRING, SZ | ST, 15},
    {{"integer"}, "shadowFlag", "shadowFlag", SYN_INTEGER, SV, 0},
    {{"telephone"}, "telephoneNumber", "telephoneNumber", SYN_TEL_NUMBER, SZ | ST, 32},
    {{"facsimile"}, "facsimileTelephoneNumber", "facsimileTelephoneNumber", SYN_FAX_NUMBER, 0, 0},
    {{"postal_address"}, "postalAddress", "postalAddress", SYN_PO_ADDRESS, 0, 0},
    {{"octet_string"}, "userPassword", "userPassword", SYN_OCTET_STRING, SZ, 128},
    {{"jpeg"}, "jpegPhoto", "jpegPhoto", SYN_OCTET_STRING, 0, 0},
    {{"certificate"}, "userCertificate", "userCertificate", SYN_OCTET_STRING, 0, 0},
    {{"generalized_time_operational"}, "createTimestamp", "createTimestamp", SYN_TIME, SV | RO, 0},
    {{"unknown_syntax_not_human_readable"},
     "privateBinary",
     "privateBinary",
     SYN_OCTET_STRING,
     0,
     0},
    {{"unknown_syntax_text"}, "privateText", "privateText", SYN_CI_STRING, ST, 0},
    {{"sup_loop_without_syntax"}, "loopA", "loopA", SYN_CI_STRING, ST, 0},
    {{"alias_any_case"}, "COMMONNAME", "cn", SYN_CI_STRING, SZ | ST, 32768},
    {{"by_oid"}, "2.5.4.4", "sn", SYN_CI_STRING, SZ | ST, 32768},
    {{"object_class_by_ldap_name"}, "OBJECTCLASS", "Object Class", SYN_CLASS_NAME, 0, 0},
};

class LdapSchemaAttribute : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(LdapSchemaAttribute, MapsSyntaxFlagsAndBound) {
    const AttributeCase& row = GetParam();
    const AttributeDef* def = Fixture().schema.FindAttribute(row.name);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->name, row.canonical);
    EXPECT_EQ(def->syntax, row.syntax);
    EXPECT_EQ(def->flags, row.flags);
    EXPECT_EQ(def->upper, row.upper);
}

INSTANTIATE_TEST_SUITE_P(Schema, LdapSchemaAttribute, ValuesIn(kAttributes), CaseName());

TEST(LdapSchemaAliases, ListEveryNameOfADefinition) {
    const LdapSchema& schema = Fixture();
    const AttributeDef* cn = schema.schema.FindAttribute("cn");
    ASSERT_NE(cn, nullptr);
    size_t index = static_cast<size_t>(cn - schema.schema.attributes.data());
    EXPECT_THAT(schema.attributeTypes[index].names, ElementsAre("cn", "commonName"));
    EXPECT_EQ(schema.attributeTypes[index].oid, "2.5.4.3");
    const AttributeDef* oc = schema.schema.FindAttribute("Object Class");
    index = static_cast<size_t>(oc - schema.schema.attributes.data());
    EXPECT_THAT(schema.attributeTypes[index].names, ElementsAre("Object Class", "objectClass"));
    EXPECT_EQ(schema.schema.FindClass("ORGANIZATIONALUNIT"), schema.schema.FindClass("2.5.6.5"));
}

struct ClassCase : NamedCase {
    std::string name;
    uint32_t flags;
};

constexpr uint32_t C = DS_CONTAINER_CLASS;
constexpr uint32_t E = DS_EFFECTIVE_CLASS;

const ClassCase kClasses[] = {
    {{"organization"}, "organization", C | E},
    {{"organizational_unit"}, "organizationalUnit", C | E},
    {{"domain"}, "domain", C | E},
    {{"dc_object_auxiliary"}, "dcObject", C},
    {{"country"}, "country", C | E},
    {{"locality"}, "locality", C | E},
    {{"extensible_object"}, "extensibleObject", C},
    {{"derived_from_domain"}, "dNSDomain", C | E},
    {{"derived_from_country"}, "friendlyCountry", C | E},
    {{"derived_from_organizational_unit"}, "testBranch", C | E},
    {{"person_leaf"}, "inetOrgPerson", E},
    {{"group_leaf"}, "groupOfNames", E},
    {{"abstract_top"}, "top", 0},
    {{"auxiliary_leaf"}, "posixAccount", 0},
    {{"sup_loop"}, "loopX", E},
};

class LdapSchemaClass : public ::testing::TestWithParam<ClassCase> {};

TEST_P(LdapSchemaClass, MapsKindAndContainerRule) {
    const ClassDef* def = Fixture().schema.FindClass(GetParam().name);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->flags, GetParam().flags);
}

INSTANTIATE_TEST_SUITE_P(Schema, LdapSchemaClass, ValuesIn(kClasses), CaseName());

TEST(LdapSchemaClassLists, UseCanonicalAttributeNames) {
    const ClassDef* thing = Fixture().schema.FindClass("testThing");
    ASSERT_NE(thing, nullptr);
    EXPECT_THAT(thing->super, ElementsAre("top"));
    EXPECT_THAT(thing->mandatory, ElementsAre("cn", "sn"));
    EXPECT_THAT(thing->optional, ElementsAre("unknownAttr", "Object Class"));
    EXPECT_THAT(thing->containment, IsEmpty());
    EXPECT_THAT(thing->naming, IsEmpty());
    const ClassDef* top = Fixture().schema.FindClass("top");
    EXPECT_THAT(top->mandatory, ElementsAre("Object Class"));
}

TEST(LdapSchemaClassLists, ExpandThroughSuperClasses) {
    const client::Schema& schema = Fixture().schema;
    ClassDef expanded = schema.Expanded(*schema.FindClass("inetOrgPerson"));
    EXPECT_THAT(expanded.super, ElementsAre("organizationalPerson", "person", "top"));
    EXPECT_THAT(expanded.mandatory, ElementsAre("sn", "cn", "Object Class"));
    EXPECT_THAT(expanded.optional, Contains("mail"));
}

TEST(LdapSchemaProblems, NameTheFaultyDefinitionAndKeepTheRest) {
    SubschemaTexts texts;
    texts.attributeTypes = {"( 2.5.4.3 NAME 'cn' SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 )",
                            "( 2.5.4.4 NAME 'sn' SYNTAX"};
    texts.objectClasses = {"( 2.5.6.6 NAME 'person' STRUCTURAL MUST cn", "not a class"};
    LdapSchema schema = MapSchema(texts);
    EXPECT_NE(schema.schema.FindAttribute("cn"), nullptr);
    EXPECT_EQ(schema.schema.FindAttribute("sn"), nullptr);
    ASSERT_EQ(schema.problems.size(), 3u);
    EXPECT_THAT(schema.problems[0], HasSubstr("attributeTypes"));
    EXPECT_THAT(schema.problems[0], HasSubstr("NAME 'sn'"));
    EXPECT_THAT(schema.problems[2], HasSubstr("not a class"));
}

TEST(LdapSchemaProblems, AQuoteOpenToTheEndIsNamedWithinTheText) {
    // libldap's parser stops past the end of this text.
    SubschemaTexts texts;
    texts.attributeTypes = {"( 2.5.4.4 NAME ( 'sn"};
    LdapSchema schema = MapSchema(texts);
    ASSERT_EQ(schema.problems.size(), 1u);
    EXPECT_THAT(schema.problems[0], HasSubstr("at \"\" in ( 2.5.4.4 NAME ( 'sn"));
}

// The definitions as slapd itself delivers them in its subschema subentry.
std::vector<std::string> SubschemaValues(LDAP* ld, LDAPMessage* entry, const char* attribute) {
    std::vector<std::string> values;
    berval** raw = ldap_get_values_len(ld, entry, attribute);
    for (size_t i = 0; raw != nullptr && raw[i] != nullptr; ++i)
        values.emplace_back(raw[i]->bv_val, raw[i]->bv_len);
    ldap_value_free_len(raw);
    return values;
}

TEST(LdapSchemaOfSlapd, MapsTheServersWholeSchema) {
    SlapdServer server;
    LDAP* ld = nullptr;
    ASSERT_EQ(ldap_initialize(&ld, server.Uri().c_str()), LDAP_SUCCESS);
    int version = LDAP_VERSION3;
    ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
    char at[] = "attributeTypes", oc[] = "objectClasses", syn[] = "ldapSyntaxes";
    char* attrs[] = {at, oc, syn, nullptr};
    LDAPMessage* result = nullptr;
    ASSERT_EQ(ldap_search_ext_s(ld, "cn=Subschema", LDAP_SCOPE_BASE, "(objectClass=subschema)",
                                attrs, 0, nullptr, nullptr, nullptr, 0, &result),
              LDAP_SUCCESS);
    LDAPMessage* entry = ldap_first_entry(ld, result);
    ASSERT_NE(entry, nullptr);
    SubschemaTexts texts{SubschemaValues(ld, entry, at), SubschemaValues(ld, entry, oc),
                         SubschemaValues(ld, entry, syn)};
    ldap_msgfree(result);
    ldap_unbind_ext_s(ld, nullptr, nullptr);

    LdapSchema schema = MapSchema(texts);
    EXPECT_THAT(schema.problems, IsEmpty());
    EXPECT_EQ(schema.schema.attributes.size(), texts.attributeTypes.size());
    EXPECT_EQ(schema.schema.classes.size(), texts.objectClasses.size());
    const AttributeDef* objectClass = schema.schema.FindAttribute("objectClass");
    ASSERT_NE(objectClass, nullptr);
    EXPECT_EQ(objectClass->name, "Object Class");
    EXPECT_EQ(objectClass->syntax, SYN_CLASS_NAME);
    ASSERT_NE(schema.schema.FindAttribute("memberUid"), nullptr);
    EXPECT_EQ(schema.schema.FindAttribute("memberUid")->syntax, SYN_CE_STRING);
    ASSERT_NE(schema.schema.FindClass("inetOrgPerson"), nullptr);
    EXPECT_EQ(schema.schema.FindClass("inetOrgPerson")->flags, DS_EFFECTIVE_CLASS);
    EXPECT_EQ(schema.schema.FindClass("organizationalUnit")->flags,
              DS_EFFECTIVE_CLASS | DS_CONTAINER_CLASS);
}

} // namespace
} // namespace treescan::testing
