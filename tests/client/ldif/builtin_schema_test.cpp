// The schemas compiled into the client map without problems onto the definitions the LDAP
// mapping gives well-known attributes and classes.
#include "client/ldif/builtin_schema.h"

#include "support/named_case.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace treescan::testing {
namespace {

using client::entries::LdapSchema;
using client::entries::MapSchema;
using ::testing::IsEmpty;
using ::testing::ValuesIn;

// Maps the built-in schema texts and checks the outcome: no problems reported, a table of
// attributes with the expected syntax, flags and bound, and a set of classes found by name.
// Builtin() holds the mapped schema in a function-local static, so the first caller pays for the
// mapping and later ones read the same constant object.
const LdapSchema& Builtin() {
    static const LdapSchema schema = MapSchema(client::ldif::BuiltinSchemaTexts());
    return schema;
}

TEST(BuiltinSchema, MapsWithoutProblems) {
    EXPECT_THAT(Builtin().problems, IsEmpty());
}

struct BuiltinAttributeCase : NamedCase {
    std::string_view name;
    uint32_t syntax;
    uint32_t flags;
    uint32_t upper;
};

constexpr uint32_t SV = DS_SINGLE_VALUED_ATTR;
constexpr uint32_t SZ = DS_SIZED_ATTR;
constexpr uint32_t RO = DS_READ_ONLY_ATTR;
constexpr uint32_t ST = DS_STRING_ATTR;

// Rows with SZ carry a non-zero upper bound and the others carry 0, so a new row has to set both
// or neither.
const BuiltinAttributeCase kAttributes[] = {
    {{"object_class"}, "Object Class", SYN_CLASS_NAME, 0, 0},
    {{"cn_system_schema"}, "cn", SYN_CI_STRING, SZ | ST, 32768},
    {{"user_password"}, "userPassword", SYN_OCTET_STRING, SZ, 128},
    {{"jpeg_photo"}, "jpegPhoto", SYN_OCTET_STRING, 0, 0},
    {{"telephone_number"}, "telephoneNumber", SYN_TEL_NUMBER, SZ | ST, 32},
    {{"postal_address"}, "postalAddress", SYN_PO_ADDRESS, 0, 0},
    {{"uid_number"}, "uidNumber", SYN_INTEGER, SV, 0},
    {{"member_uid"}, "memberUid", SYN_CE_STRING, ST, 0},
    {{"mail"}, "mail", SYN_CI_STRING, SZ | ST, 256},
    {{"modify_timestamp"}, "modifyTimestamp", SYN_TIME, SV | RO, 0},
    {{"member"}, "member", SYN_DIST_NAME, 0, 0},
};

class BuiltinSchemaAttribute : public ::testing::TestWithParam<BuiltinAttributeCase> {};

TEST_P(BuiltinSchemaAttribute, SyntaxFlagsAndBound) {
    const BuiltinAttributeCase& row = GetParam();
    const client::AttributeDef* def = Builtin().schema.FindAttribute(row.name);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->syntax, row.syntax);
    // Compared as a whole, not bit by bit: a row must list every flag the definition carries, and
    // one flag too many also fails.
    EXPECT_EQ(def->flags, row.flags);
    EXPECT_EQ(def->upper, row.upper);
}

INSTANTIATE_TEST_SUITE_P(Builtin, BuiltinSchemaAttribute, ValuesIn(kAttributes), CaseName());

TEST(BuiltinSchema, ClassesOfEachFile) {
    const client::Schema& schema = Builtin().schema;
    // EXPECT with the name streamed lets the loop go on, so one run lists every class that is
    // absent.
    for (std::string_view name : {"top", "subschema", "person", "organizationalUnit", "pilotPerson",
                                  "inetOrgPerson", "posixAccount"})
        EXPECT_NE(schema.FindClass(name), nullptr) << name;
    // Only the one bit is tested here, so the class may carry other flags as well.
    EXPECT_TRUE(schema.FindClass("inetOrgPerson")->flags & DS_EFFECTIVE_CLASS);
    EXPECT_TRUE(schema.FindClass("organizationalUnit")->flags & DS_CONTAINER_CLASS);
}

} // namespace
} // namespace treescan::testing
