// Schema definitions read from OpenLDAP's .schema and cn=config LDIF files and from the subschema
// entries of 389's files and of servers (later definitions in the place of earlier ones):
// continuation lines, comments, object identifier macros, "{n}" prefixes, the DS_SCHEMA list, and
// every fault with the path and line it names; last which schema an LDIF source takes.
#include "client/ldif/schema_files.h"

#include "client/ldif/builtin_schema.h"
#include "client/ldif/ldif_test_support.h"
#include "client/ldif/schema_source.h"
#include "support/named_case.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace treescan::testing {
namespace {

using client::entries::SubschemaTexts;
using client::ldif::LdifReader;
using client::ldif::ReadSchemaFiles;
using client::ldif::SchemaFileReader;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::ValuesIn;

// Covers the forms a .schema file may take: continuation by tab or blanks, a comment inside a
// definition, one "\r\n" line, keywords in several spellings and no line break at the end. Macros
// build on each other: TestAt is TestRoot:1, so TestAt:1 becomes 1.3.6.1.4.1.99999.1.1.
constexpr std::string_view kSchemaText =
    "# A test schema\n"
    "objectidentifier TestRoot 1.3.6.1.4.1.99999\n"
    "objectIdentifier TestAt TestRoot:1\n"
    "\n"
    "attributetype ( TestAt:1 NAME 'testName'\n"
    "\tDESC 'a name: with (parentheses)'\r\n"
    "# a comment inside a definition\n"
    "    EQUALITY caseIgnoreMatch\n"
    "\tSYNTAX TestRoot:9.1{64} )\n"
    "attributeTypes ( 1.3.6.1.4.1.99999.1.2 NAME 'testOther' SUP testName )\n"
    "objectclass ( TestRoot:2.1 NAME 'testClass' SUP top STRUCTURAL MUST testName )\n"
    "ldapsyntax ( TestRoot:9.1 DESC 'test syntax' )";

TEST(SchemaText, DirectivesContinuationsAndMacros) {
    SchemaFileReader reader;
    std::string error;
    ASSERT_TRUE(reader.ReadSchemaText(kSchemaText, "test.schema", error)) << error;
    // Continuation lines are joined with a single blank, while the quoted DESC keeps its colon and
    // parentheses. A length bound survives the macro: TestRoot:9.1{64} becomes
    // 1.3.6.1.4.1.99999.9.1{64}.
    EXPECT_THAT(reader.Texts().attributeTypes,
                ElementsAre("( 1.3.6.1.4.1.99999.1.1 NAME 'testName' DESC 'a name: with "
                            "(parentheses)' EQUALITY caseIgnoreMatch SYNTAX "
                            "1.3.6.1.4.1.99999.9.1{64} )",
                            "( 1.3.6.1.4.1.99999.1.2 NAME 'testOther' SUP testName )"));
    EXPECT_THAT(reader.Texts().objectClasses,
                ElementsAre("( 1.3.6.1.4.1.99999.2.1 NAME 'testClass' SUP top STRUCTURAL MUST "
                            "testName )"));
    EXPECT_THAT(reader.Texts().ldapSyntaxes,
                ElementsAre("( 1.3.6.1.4.1.99999.9.1 DESC 'test syntax' )"));
}

// The attribute type stands before the macros it uses, so the macros of an entry must be gathered
// before its definitions are expanded. "SYNT" and " AX" are one folded line; LDIF drops the break
// and the one blank after it, which gives "SYNTAX". The object class comes as base64.
constexpr std::string_view kConfigLdif =
    "dn: cn=test,cn=schema,cn=config\n"
    "objectClass: olcSchemaConfig\n"
    "cn: test\n"
    "olcAttributeTypes: {0}( TestAt:1 NAME 'testName' EQUALITY caseIgnoreMatch SYNT\n"
    " AX 1.3.6.1.4.1.1466.115.121.1.15 )\n"
    "olcObjectIdentifier: {0}TestRoot 1.3.6.1.4.1.99999\n"
    "olcObjectIdentifier: {1}TestAt TestRoot:1\n"
    "olcObjectClasses:: ezB9KCBUZXN0Um9vdDoyLjEgTkFNRSAndGVzdENsYXNzJyBNQVkgdGVzdE5hbWUgKQ==\n";

TEST(SchemaLdif, ConfigEntriesWithOrderingPrefixes) {
    LdifFiles files;
    const std::string path = files.Write("test.ldif", kConfigLdif);
    std::string error;
    std::optional<SubschemaTexts> texts = ReadSchemaFiles(path, error);
    ASSERT_TRUE(texts) << error;
    // The "{0}" that cn=config puts before a value for ordering is gone, and TestAt:1 is expanded
    // through both macros.
    EXPECT_THAT(texts->attributeTypes,
                ElementsAre("( 1.3.6.1.4.1.99999.1.1 NAME 'testName' EQUALITY caseIgnoreMatch "
                            "SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 )"));
    EXPECT_THAT(texts->objectClasses,
                ElementsAre("( 1.3.6.1.4.1.99999.2.1 NAME 'testClass' MAY testName )"));
}

TEST(SchemaFiles, MacrosServeTheFilesAfterThem) {
    LdifFiles files;
    const std::string first = files.Write("a.schema", "objectidentifier Root 1.2.3\n");
    const std::string second =
        files.Write("b.schema", "attributetype ( Root:4 NAME 'x' SYNTAX Root:5 )\n");
    std::string error;
    std::optional<SubschemaTexts> texts = ReadSchemaFiles(first + ":" + second, error);
    ASSERT_TRUE(texts) << error;
    EXPECT_THAT(texts->attributeTypes, ElementsAre("( 1.2.3.4 NAME 'x' SYNTAX 1.2.3.5 )"));
    EXPECT_FALSE(ReadSchemaFiles(second + ":" + first, error));
    EXPECT_EQ(error, second + ":1: unknown object identifier macro \"Root\"");
}

// Every form a server publishes its schema in, read by the same reader.
struct SubschemaFormCase : NamedCase {
    std::string_view text;
    std::vector<std::string> attributeTypes;
    std::vector<std::string> objectClasses;
};

// The entries differ in DN and in whether they carry an objectClass, yet all of them are read for
// their definitions. The row ds389_stock_99user has an entry without any, which gives empty lists
// and no error.
const SubschemaFormCase kSubschemaForms[] = {
    {{"ds389_schema_file"},
     "dn: cn=schema\n"
     "attributeTypes: ( 1.2.3.1 NAME 'badgeNumber' SYNTAX 1.3.6.1.4.1.1466.115.121.1.27 )\n"
     "objectClasses: ( 1.2.3.2 NAME 'badge' SUP top AUXILIARY MAY badgeNumber )\n",
     {"( 1.2.3.1 NAME 'badgeNumber' SYNTAX 1.3.6.1.4.1.1466.115.121.1.27 )"},
     {"( 1.2.3.2 NAME 'badge' SUP top AUXILIARY MAY badgeNumber )"}},
    {{"ds389_stock_99user"}, "# user schema\ndn: cn=schema\n", {}, {}},
    {{"openldap_subschema_entry"},
     "dn: cn=Subschema\nobjectClass: top\nobjectClass: subentry\nobjectClass: subschema\n"
     "attributeTypes: ( 1.2.3.1 NAME ( 'badgeNumber' 'badge-no' ) )\n",
     {"( 1.2.3.1 NAME ( 'badgeNumber' 'badge-no' ) )"},
     {}},
    {{"active_directory_aggregate"},
     "dn: CN=Aggregate,CN=Schema,CN=Configuration,DC=example,DC=com\n"
     "objectClasses: ( 1.2.3.2 NAME 'badge' SUP top STRUCTURAL )\n",
     {},
     {"( 1.2.3.2 NAME 'badge' SUP top STRUCTURAL )"}},
};

class SubschemaFormTest : public ::testing::TestWithParam<SubschemaFormCase> {};

TEST_P(SubschemaFormTest, ReadsTheDefinitions) {
    LdifFiles files;
    const std::string path = files.Write("schema.ldif", GetParam().text);
    std::string error;
    std::optional<SubschemaTexts> texts = ReadSchemaFiles(path, error);
    ASSERT_TRUE(texts) << error;
    // Compared whole and in order, so a definition too many fails as well as one missing.
    EXPECT_EQ(texts->attributeTypes, GetParam().attributeTypes);
    EXPECT_EQ(texts->objectClasses, GetParam().objectClasses);
}

INSTANTIATE_TEST_SUITE_P(Forms, SubschemaFormTest, ValuesIn(kSubschemaForms), CaseName());

TEST(SchemaFiles, ALaterDefinitionTakesThePlaceOfTheOneItRedefines) {
    LdifFiles files;
    const std::string first =
        files.Write("a.schema", "attributetype ( 1.2.3.1 NAME 'a' )\n"
                                "attributetype ( 1.2.3.2 NAME ( 'b' 'bee' ) )\n"
                                "attributetype ( 1.2.3.3 NAME 'c' )\n");
    // 'BEE' by another OID, and 1.2.3.3 by another name; the definitions before stay put.
    const std::string second = files.Write("b.ldif", "dn: cn=schema\n"
                                                     "attributeTypes: ( 1.2.9.2 NAME 'BEE' )\n"
                                                     "attributeTypes: ( 1.2.3.3 NAME 'see' )\n");
    std::string error;
    // The third argument gives the definitions to start from. Traced: builtin and d are there
    // first; 'a' has the OID of builtin and takes its place; b and c are added behind d; 'BEE'
    // equals b's second name when case is ignored and takes b's place; 'see' has the OID of c and
    // takes that one.
    std::optional<SubschemaTexts> texts =
        ReadSchemaFiles(first + ":" + second, error,
                        {{"( 1.2.3.1 NAME 'builtin' )", "( 1.2.3.4 NAME 'd' )"}, {}, {}});
    ASSERT_TRUE(texts) << error;
    EXPECT_THAT(texts->attributeTypes,
                ElementsAre("( 1.2.3.1 NAME 'a' )", "( 1.2.3.4 NAME 'd' )",
                            "( 1.2.9.2 NAME 'BEE' )", "( 1.2.3.3 NAME 'see' )"));
}

TEST(SchemaFiles, ADefinitionThatRedefinesTwoTakesOnePlace) {
    LdifFiles files;
    // The third class shares its OID with the first and its name with the second. Both have to go,
    // as leaving either would keep two classes with one OID or one name.
    const std::string path = files.Write("a.schema", "objectclass ( 1.2.3.1 NAME 'a' )\n"
                                                     "objectclass ( 1.2.3.2 NAME 'b' )\n"
                                                     "objectclass ( 1.2.3.1 NAME 'b' )\n");
    std::string error;
    std::optional<SubschemaTexts> texts = ReadSchemaFiles(path, error);
    ASSERT_TRUE(texts) << error;
    EXPECT_THAT(texts->objectClasses, ElementsAre("( 1.2.3.1 NAME 'b' )"));
}

struct SchemaErrorCase : NamedCase {
    // The ending decides how the text is read: .schema as directives, .ldif as entries.
    std::string_view file; // the name, which tells the form
    std::string_view text;
    std::string_view expected; // after "path:"
};

const SchemaErrorCase kSchemaErrors[] = {
    {{"unknown_directive"},
     "a.schema",
     "# x\ninclude other.schema\n",
     "2: unknown directive \"include\""},
    {{"continuation_first"},
     "a.schema",
     "\n\tNAME 'x' )\n",
     "2: a continuation line without a directive before it"},
    {{"definition_without_parenthesis"},
     "a.schema",
     "attributetype 1.2.3 NAME 'x'\n",
     "1: a definition starts with \"(\""},
    {{"unknown_macro"},
     "a.schema",
     "attributetype ( 1.2 NAME 'a' )\n\nobjectclass ( Nope:1\n NAME 'x' )\n",
     "3: unknown object identifier macro \"Nope\""},
    {{"unknown_syntax_macro"},
     "a.schema",
     "attributetype ( 1.2 NAME 'a' SYNTAX Nope:1{5} )\n",
     "1: unknown object identifier macro \"Nope\""},
    {{"macro_with_bad_suffix"},
     "a.schema",
     "objectidentifier R 1.2\nattributetype ( R:x NAME 'a' )\n",
     "2: bad object identifier \"R:x\""},
    {{"macro_arity"},
     "a.schema",
     "objectidentifier R\n",
     "1: an object identifier macro is \"NAME OID\""},
    {{"macro_not_an_oid"},
     "a.schema",
     "objectidentifier R x.y\n",
     "1: bad object identifier \"x.y\""},
    {{"ldif_bad_definition"},
     "a.ldif",
     "# schema\ndn: cn=s,cn=schema,cn=config\nolcAttributeTypes: {0}( Nope:1 NAME 'x' )\n",
     "2: olcAttributeTypes of \"cn=s,cn=schema,cn=config\": unknown object identifier macro "
     "\"Nope\""},
    {{"ldif_syntax"},
     "a.ldif",
     "dn: cn=s\nolcObjectClasses\n",
     "2:1: expected \"attribute: value\"; the line has no ':'"},
};

class SchemaFileErrors : public ::testing::TestWithParam<SchemaErrorCase> {};

TEST_P(SchemaFileErrors, NamePathAndLine) {
    const SchemaErrorCase& row = GetParam();
    LdifFiles files;
    const std::string path = files.Write(row.file, row.text);
    std::string error;
    EXPECT_FALSE(ReadSchemaFiles(path, error));
    // The whole message is compared, so a change in wording has to be made in the table too.
    EXPECT_EQ(error, path + ":" + std::string(row.expected));
}

INSTANTIATE_TEST_SUITE_P(Refused, SchemaFileErrors, ValuesIn(kSchemaErrors), CaseName());

TEST(SchemaFiles, ListFaults) {
    LdifFiles files;
    const std::string path = files.Write("a.schema", "");
    std::string error;
    // Two colons in a row leave an empty path between two good ones. It is refused, not skipped,
    // and the error quotes the full list, as there is no file to name.
    EXPECT_FALSE(ReadSchemaFiles(path + "::" + path, error));
    EXPECT_EQ(error, "DS_SCHEMA \"" + path + "::" + path + "\": an empty path");
    // Path only builds the name here and nothing is written, so opening the file fails with the
    // system's own text for a missing file.
    const std::string missing = files.Dir().Path("missing.schema");
    EXPECT_FALSE(ReadSchemaFiles(missing, error));
    EXPECT_EQ(error, missing + ": No such file or directory");
}

// The schema of an LDIF source: its subschema entry, else the system schema and DS_SCHEMA's
// files, else built in.
TEST(SchemaSource, SubschemaEntryThenSchemaFilesThenBuiltIn) {
    LdifFiles files;
    const std::string schemaFile =
        files.Write("x.schema", "attributetype ( 1.2.3 NAME 'fromFile' )\n");
    std::string error;
    // Holds a definition of each kind under names that differ from the one in the schema file, so
    // the results below tell which of the two was used.
    std::optional<LdifReader> withSubschema = files.Index(
        "dn: cn=Subschema\nobjectClass: subschema\nattributeTypes: ( 1.2.4 NAME 'fromEntry' )\n"
        "objectClasses: ( 1.2.5 NAME 'c' )\nldapSyntaxes: ( 1.2.6 )\n",
        {}, error);
    ASSERT_TRUE(withSubschema) << error;
    std::optional<SubschemaTexts> texts =
        client::ldif::SchemaTextsFor(*withSubschema, schemaFile.c_str(), error);
    ASSERT_TRUE(texts) << error;
    // 'fromFile' is absent although the schema file was passed: a subschema entry takes the place
    // of the files and is not merged with them.
    EXPECT_THAT(texts->attributeTypes, ElementsAre("( 1.2.4 NAME 'fromEntry' )"));
    EXPECT_THAT(texts->objectClasses, ElementsAre("( 1.2.5 NAME 'c' )"));
    EXPECT_THAT(texts->ldapSyntaxes, ElementsAre("( 1.2.6 )"));

    // Index writes to the same "test.ldif" again, so withSubschema must not be needed from here
    // on.
    std::optional<LdifReader> plain = files.Index("dn: cn=a\ncn: a\n", {}, error);
    ASSERT_TRUE(plain) << error;
    texts = client::ldif::SchemaTextsFor(*plain, schemaFile.c_str(), error);
    ASSERT_TRUE(texts) << error;
    // The expected list is the system schema with the file's one definition at its end, since that
    // definition redefines none of the others.
    std::vector<std::string> systemAndFile =
        client::ldif::SystemSchemaTexts().attributeTypes; // as slapd, on top of its own
    systemAndFile.push_back("( 1.2.3 NAME 'fromFile' )");
    EXPECT_EQ(texts->attributeTypes, systemAndFile);
    // Null means that no list was given and selects the built-in schema.
    texts = client::ldif::SchemaTextsFor(*plain, nullptr, error);
    ASSERT_TRUE(texts) << error;
    EXPECT_EQ(texts->attributeTypes, client::ldif::BuiltinSchemaTexts().attributeTypes);
    // An empty string is a list with one empty path and is refused; it does not fall back to the
    // built-in schema as null does.
    EXPECT_FALSE(client::ldif::SchemaTextsFor(*plain, "", error));
    EXPECT_THAT(error, HasSubstr("an empty path"));
}

// Both forms of the schemas the client ships, as OpenLDAP installs them, map to the same
// definitions (the files order some terms differently).
std::vector<std::string> Described(const SubschemaTexts& texts) {
    std::vector<std::string> lines;
    // Puts a blank after each name; the callers add "|" between the lists, so a name that moves
    // from mandatory to optional changes the line.
    auto join = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names)
            text += name + " ";
        return text;
    };
    // Comparing the mapped schema and not the texts leaves aside the order of terms and the
    // spacing, which differ between the two forms.
    const client::entries::LdapSchema mapped = client::entries::MapSchema(texts);
    // Problems of the mapping are part of the result, so the two forms must also agree in what
    // could not be mapped.
    for (const std::string& problem : mapped.problems)
        lines.push_back("problem " + problem);
    for (const client::AttributeDef& def : mapped.schema.attributes)
        lines.push_back(def.name + " " + std::to_string(def.syntax) + " " +
                        std::to_string(def.flags) + " " + std::to_string(def.upper));
    for (const client::ClassDef& def : mapped.schema.classes)
        lines.push_back(def.name + " " + std::to_string(def.flags) + " " + join(def.super) + "| " +
                        join(def.mandatory) + "| " + join(def.optional));
    return lines;
}

TEST(SchemaFiles, SchemaAndLdifFormsAgree) {
    const std::filesystem::path shipped =
        std::filesystem::path(TREESCAN_SOURCE_DIR) / "src/client/ldif/schema";
    // Both lists start with the shipped system.schema, which ldifFiles copies before the loop adds
    // the files that differ in form.
    std::string schemaFiles = (shipped / "system.schema").string();
    std::string ldifFiles = schemaFiles;
    // The order matters: cosine and inetorgperson build on definitions from the files before them.
    for (std::string_view name : {"core", "cosine", "inetorgperson", "nis"}) {
        schemaFiles += ":" + (shipped / (std::string(name) + ".schema")).string();
        // The LDIF forms come from the machine's OpenLDAP installation and the .schema forms from
        // the source tree, so the test needs that package and compares across the two places.
        ldifFiles += ":/etc/ldap/schema/" + std::string(name) + ".ldif";
    }
    std::string error;
    std::optional<SubschemaTexts> schema = ReadSchemaFiles(schemaFiles, error);
    ASSERT_TRUE(schema) << error;
    std::optional<SubschemaTexts> ldif = ReadSchemaFiles(ldifFiles, error);
    ASSERT_TRUE(ldif) << error;
    EXPECT_EQ(Described(*schema), Described(*ldif));
}

} // namespace
} // namespace treescan::testing
