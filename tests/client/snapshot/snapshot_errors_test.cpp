// Snapshots that must be refused, each with the one error line it must give.
#include "client/snapshot/snapshot_loader.h"

#include "support/named_case.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace treescan::client {
namespace {

using treescan::testing::CaseName;
using treescan::testing::NamedCase;

// One row of the tables below. Rows are brace-initialised in order: the first string goes to the
// NamedCase base, the second to text, the third to error, so changing the order or adding a member
// before these two changes what each row means.
struct BadSnapshot : NamedCase {
    // The complete YAML input. Line breaks and leading blanks are significant, because the
    // expected error counts lines and columns in exactly this text.
    std::string text;
    // The full expected message, starting with "bad.yaml:LINE:COLUMN:" since that is the file name
    // the test passes in. Both numbers count from 1.
    std::string error;
};

// One fixture serves all the tables. It holds no state, so what a case needs must come from its
// row or be created inside the test body.
class BadSnapshotTest : public ::testing::TestWithParam<BadSnapshot> {};

// Runs each row twice, once with the default threading and once with explicit settings, and
// expects the identical message both times. A position or choice of error that depended on where
// the input was split would therefore fail here, even if the default run passed.
TEST_P(BadSnapshotTest, GivesItsErrorLine) {
    // Also when parsed in pieces as small as they come, from the first byte on.
    for (const YamlThreads& threads : {YamlThreads{}, YamlThreads{0, 1, 2}}) {
        // The model and the error string are created anew for each run, so nothing left by the
        // first load can make the second pass or fail.
        SnapshotModel directory;
        std::string error;
        // The checks are EXPECT rather than ASSERT, so a wrong return value still lets the message
        // and the model be checked, and the second run still takes place.
        EXPECT_FALSE(LoadSnapshot(GetParam().text, "bad.yaml", directory, error, threads));
        // The whole string is compared, so rewording a message or moving a reported position by
        // one column breaks its rows. The worker count is printed to tell which of the two runs
        // failed.
        EXPECT_EQ(error, GetParam().error) << threads.workers << " workers";
        // This matters for rows whose objects are valid and whose fault comes later. In
        // "ServerListedTwice" two good objects are read before the second server entry is refused,
        // and even those must not remain in the model.
        EXPECT_TRUE(directory.objects.empty()) << "nothing of a refused snapshot is kept";
    }
}

// A default-constructed string_view has a null data pointer and size 0, whereas the "EmptyFile"
// row passes an empty std::string, whose data pointer is not null. Both must give the same
// message, so the loader has to decide by the size and not touch the pointer.
TEST(BadSnapshot, AnEmptyViewWithoutStorageIsEmpty) {
    SnapshotModel directory;
    std::string error;
    // The threads argument is left out here, so this also goes through the overload or default
    // that ordinary callers use.
    EXPECT_FALSE(LoadSnapshot(std::string_view(), "bad.yaml", directory, error));
    EXPECT_EQ(error, "bad.yaml:1:1: the snapshot is empty");
}

// One user below O=Acme, for cases that vary a single attribute line (line 5, column 21).
std::string WithUserAttribute(const std::string& line) {
    return "objects:\n"
           "  - {name: O=Acme, class: [Organization, Top], children: [\n"
           "    {name: CN=Bob, class: [User, Top],\n"
           "     attributes: {\n" +
           line +
           "\n"
           "    }}]}\n";
}

// Unknown and repeated keys are reported at the key itself, missing keys at the start of the
// mapping that lacks them. For "UnknownObjectKey", "  - {" takes 5 columns, "name: O=A, " 11 and
// "class: [Organization], " 23, so "colour" starts at column 40. "MissingName" gives 2:5, the
// opening brace. "SchemaAfterObjects" is refused although the object list is empty, so the rule is
// about the order of the keys and not about whether any object has used the schema yet.
const BadSnapshot kKeysAndStructure[] = {
    {"UnknownTopKey", "objects: []\nobject: []\n",
     "bad.yaml:2:1: unknown key \"object\" in the snapshot"},
    {"MissingObjects", "tree: T\n", "bad.yaml:1:1: missing key \"objects\" in the snapshot"},
    {"EmptyFile", "", "bad.yaml:1:1: the snapshot is empty"},
    {"TopIsList", "- a\n", "bad.yaml:1:1: the snapshot expects a mapping, found a list"},
    {"TwoDocuments", "objects: []\n---\nobjects: []\n",
     "bad.yaml:2:1: a snapshot holds one YAML document only"},
    {"DuplicateTopKey", "objects: []\nobjects: []\n",
     "bad.yaml:2:1: key \"objects\" is given twice"},
    {"UnknownObjectKey", "objects:\n  - {name: O=A, class: [Organization], colour: red}\n",
     "bad.yaml:2:40: unknown key \"colour\" in an object"},
    {"UnknownRootKey", "root: {name: X}\nobjects: []\n",
     "bad.yaml:1:8: unknown key \"name\" in the root"},
    {"UnknownSchemaKey", "schema: {extra: 1}\nobjects: []\n",
     "bad.yaml:1:10: unknown key \"extra\" in the schema"},
    {"UnknownAttributeDefKey",
     "schema: {attributes: [{name: X, syntax: 3, size: 4}]}\nobjects: []\n",
     "bad.yaml:1:44: unknown key \"size\" in an attribute definition"},
    {"UnknownClassDefKey", "schema: {classes: [{name: X, parent: [Top]}]}\nobjects: []\n",
     "bad.yaml:1:30: unknown key \"parent\" in a class definition"},
    {"UnknownServerKey", "objects: []\nservers: [{name: X, up: true}]\n",
     "bad.yaml:2:21: unknown key \"up\" in a server"},
    {"UnknownVolumeKey", "objects: []\nservers: [{name: X, volumes: [{name: SYS, size: 1}]}]\n",
     "bad.yaml:2:43: unknown key \"size\" in a volume"},
    {"UnknownLevel1Field",
     "objects: []\nservers: [{name: X, volumes: [{name: SYS, level1: {volumeSize: 1}}]}]\n",
     "bad.yaml:2:52: unknown key \"volumeSize\" in \"level1\""},
    {"UnknownFaultKey", "objects: []\nfaults: [{op: DSList, code: -601, when: 1}]\n",
     "bad.yaml:2:35: unknown key \"when\" in a fault"},
    {"UnknownValueKey", WithUserAttribute("      Network Address: {type: 0, hex: \"00\", port: 1}"),
     "bad.yaml:5:45: unknown key \"port\" in attribute \"Network Address\" (syntax 12)"},
    {"MissingName", "objects:\n  - {class: [Organization]}\n",
     "bad.yaml:2:5: missing key \"name\" in an object"},
    {"MissingValueKey", WithUserAttribute("      EMail Address: {type: 0}"),
     "bad.yaml:5:22: missing key \"address\" in attribute \"EMail Address\" (syntax 14)"},
    {"SchemaAfterObjects", "objects: []\nschema: {}\n",
     "bad.yaml:2:1: \"schema\" must come before \"root\" and \"objects\""},
};
// A table runs only through an instantiation like this one, so a new table needs its own, with a
// prefix not yet used for this fixture. CaseName() supplies the last part of each test name.
// GoogleTest requires those parts to be unique within one instantiation and to consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(KeysAndStructure, BadSnapshotTest, ::testing::ValuesIn(kKeysAndStructure),
                         CaseName());

// Names are compared without regard to case: "o=ACME" clashes with "O=Acme", and the message
// quotes the second spelling and gives the place of the first. The two "WhereTheOneBeforeFollowed"
// rows and "UnknownClassAfterTheClassesBefore" start an object just like its predecessor and
// differ only near the end, so a loader that reuses what it found for the previous object must
// still check every entry. "FullNameTooLong" joins "OU=bcdef" (8), a dot and "O=" with 250 letters
// (252) into 261 characters, over the limit of 256, and is reported at the child that crosses it.
const BadSnapshot kSchemaAndNames[] = {
    {"UnknownAttribute", WithUserAttribute("      Shoe Size: 42"),
     "bad.yaml:5:7: unknown attribute \"Shoe Size\""},
    {"UnknownClass", "objects:\n  - {name: O=A, class: [Organisation]}\n",
     "bad.yaml:2:25: unknown class \"Organisation\""},
    {"UnknownClassAfterTheClassesBefore",
     "objects:\n  - {name: O=A, class: [Organization, Top]}\n"
     "  - {name: O=B, class: [Organization, Topp]}\n",
     "bad.yaml:3:39: unknown class \"Topp\""},
    {"UnknownAttributeWhereTheOneBeforeFollowed",
     "objects:\n  - {name: CN=A, class: User, attributes: {Surname: A, Title: T}}\n"
     "  - {name: CN=B, class: User, attributes: {Surname: B, Titel: T}}\n",
     "bad.yaml:3:56: unknown attribute \"Titel\""},
    {"AttributeTwiceWhereTheOneBeforeFollowed",
     "objects:\n  - {name: CN=A, class: User, attributes: {Surname: A, Title: T}}\n"
     "  - {name: CN=B, class: User, attributes: {Surname: B, Surname: C}}\n",
     "bad.yaml:3:56: attribute \"Surname\" is given twice"},
    {"ObjectClassUnderAttributes", WithUserAttribute("      Object Class: User"),
     "bad.yaml:5:7: \"Object Class\" is given by the object's \"class\", not under "
     "\"attributes\""},
    {"AttributeTwice", WithUserAttribute("      Surname: B, surname: C"),
     "bad.yaml:5:19: attribute \"Surname\" is given twice"},
    {"DuplicateSiblingsIgnoringCase",
     "objects:\n  - {name: O=Acme, class: [Organization]}\n  - {name: o=ACME, class: "
     "[Organization]}\n",
     "bad.yaml:3:12: duplicate name \"o=ACME\" (first given at 2:12)"},
    {"NameWithDot", "objects:\n  - {name: CN=a.b, class: [User]}\n",
     "bad.yaml:2:12: \"name\" expects one typed name component TYPE=VALUE, found \"CN=a.b\""},
    {"NameWithoutType", "objects:\n  - {name: Acme, class: [Organization]}\n",
     "bad.yaml:2:12: \"name\" expects one typed name component TYPE=VALUE, found \"Acme\""},
    {"FullNameTooLong",
     "objects:\n  - {name: O=" + std::string(250, 'a') +
         ", class: [Organization], children: [{name: OU=bcdef, class: [Organizational Unit]}]}\n",
     "bad.yaml:2:307: full name \"OU=bcdef.O=aaaaaaaaaaaaaaaaaaaaaaaaaaaaa...\" is longer than "
     "256 characters"},
    {"SchemaNameTooLong",
     "schema: {attributes: [{name: " + std::string(33, 'x') + ", syntax: 3}]}\nobjects: []\n",
     "bad.yaml:1:30: name \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\" is longer than 32 characters"},
    {"ClassItemUndefined",
     "schema: {classes: [{name: Pet, super: [Top], optional: [Fur]}]}\n"
     "objects: []\n",
     "bad.yaml:1:57: \"optional\" of class \"Pet\" names no attribute: \"Fur\""},
    {"SuperUndefined", "schema: {classes: [{name: Pet, super: [Animal]}]}\nobjects: []\n",
     "bad.yaml:1:40: \"super\" of class \"Pet\" names no class: \"Animal\""},
    {"NoObjectClass", "schema: {base: none}\nobjects: []\n",
     "bad.yaml:1:9: the schema does not define \"Object Class\""},
    {"ObjectClassWrongSyntax",
     "schema: {attributes: [{name: Object Class, syntax: 3}]}\nobjects: []\n",
     "bad.yaml:1:9: the schema defines \"Object Class\" with syntax 3; it must be 20"},
    {"UnknownFlagLetter",
     "schema: {attributes: [{name: X, syntax: 3, flags: [Sv, Q]}]}\nobjects: []\n",
     "bad.yaml:1:56: unknown flag \"Q\""},
    {"AttributeDefinedTwice",
     "schema: {attributes: [{name: X, syntax: 3}, {name: x, syntax: 3}]}\nobjects: []\n",
     "bad.yaml:1:52: attribute \"x\" is defined twice"},
    {"SyntaxOutOfRange", "schema: {attributes: [{name: X, syntax: 28}]}\nobjects: []\n",
     "bad.yaml:1:41: \"syntax\" expects an integer from 0 to 27, found \"28\""},
    {"MissingDnValue", WithUserAttribute("      Security Equals: CN=Nobody.O=Acme"),
     "bad.yaml:5:24: no object is named \"CN=Nobody.O=Acme\""},
    {"MissingBackLinkObject",
     WithUserAttribute("      Back Link: {remote_id: 1, object: CN=Gone.O=Acme}"),
     "bad.yaml:5:41: no object is named \"CN=Gone.O=Acme\""},
    {"MissingAclSubject",
     WithUserAttribute("      ACL: {protected: CN, subject: \"[Everyone]\", privileges: 1}"),
     "bad.yaml:5:37: no object is named \"[Everyone]\""},
    {"AclProtectedUnknown",
     WithUserAttribute("      ACL: {protected: Hat, subject: \"[Public]\", privileges: 1}"),
     "bad.yaml:5:24: \"protected\" names no attribute: \"Hat\""},
    {"ClassNameValueUnknown",
     "schema: {attributes: [{name: Kind, syntax: 20}], classes: "
     "[{name: Box, super: [Top], optional: [Kind]}]}\n"
     "objects: [{name: CN=b, class: [Box], attributes: {Kind: Crate}}]\n",
     "bad.yaml:2:57: attribute \"Kind\" (syntax 20) names no class: \"Crate\""},
};
INSTANTIATE_TEST_SUITE_P(SchemaAndNames, BadSnapshotTest, ::testing::ValuesIn(kSchemaAndNames),
                         CaseName());

// Numeric limits are probed one step outside the range. Integers may be written as signed or
// unsigned 32-bit values, so -2147483649, 4294967296 and 0x100000000 are each the first value
// refused. "TimeAfter2106" does the same for dates: 06:28:16Z on that day is second 4294967296
// since 1970. A wrong type is reported at the value, but too many entries at the first one in
// excess: in "PostalAddressSevenLines" the first line stands in column 25 and each takes 3, so the
// seventh is at 25 + 18 = 43.
const BadSnapshot kValues[] = {
    {"TextGivenMapping", WithUserAttribute("      Telephone Number: {number: 1}"),
     "bad.yaml:5:25: attribute \"Telephone Number\" (syntax 10) expects a text, found a mapping"},
    {"TextGivenNothing", WithUserAttribute("      Surname: "),
     "bad.yaml:6:5: attribute \"Surname\" (syntax 3) expects a text, found nothing"},
    {"IntegerGivenText", WithUserAttribute("      Login Grace Limit: six"),
     "bad.yaml:5:26: attribute \"Login Grace Limit\" (syntax 8) expects an integer from "
     "-2147483648 to 4294967295, found \"six\""},
    {"IntegerTooLarge", WithUserAttribute("      Login Grace Limit: 4294967296"),
     "bad.yaml:5:26: attribute \"Login Grace Limit\" (syntax 8) expects an integer from "
     "-2147483648 to 4294967295, found \"4294967296\""},
    {"IntegerTooSmall", WithUserAttribute("      Login Grace Limit: -2147483649"),
     "bad.yaml:5:26: attribute \"Login Grace Limit\" (syntax 8) expects an integer from "
     "-2147483648 to 4294967295, found \"-2147483649\""},
    {"HexIntegerTooLarge", WithUserAttribute("      Login Grace Limit: 0x100000000"),
     "bad.yaml:5:26: attribute \"Login Grace Limit\" (syntax 8) expects an integer from "
     "-2147483648 to 4294967295, found \"0x100000000\""},
    {"BooleanOutOfRange", WithUserAttribute("      Login Disabled: 256"),
     "bad.yaml:5:23: attribute \"Login Disabled\" (syntax 7) expects true, false or an integer "
     "from 0 to 255, found \"256\""},
    {"BooleanWord", WithUserAttribute("      Login Disabled: yes"),
     "bad.yaml:5:23: attribute \"Login Disabled\" (syntax 7) expects true, false or an integer "
     "from 0 to 255, found \"yes\""},
    {"OctetStringGivenText", WithUserAttribute("      Public Key: ABCD"),
     "bad.yaml:5:19: attribute \"Public Key\" (syntax 9) expects a mapping, found a text"},
    {"OctetStringTwoForms", WithUserAttribute("      Public Key: {hex: \"00\", text: a}"),
     "bad.yaml:5:19: attribute \"Public Key\" (syntax 9) expects a mapping of exactly one of "
     "\"hex\", \"text\""},
    {"PrinterOnOtherAttribute", WithUserAttribute("      Public Key: {printer: {}}"),
     "bad.yaml:5:20: unknown key \"printer\" in attribute \"Public Key\" (syntax 9)"},
    {"OddHex", WithUserAttribute("      Public Key: {hex: \"41 4\"}"),
     "bad.yaml:5:25: \"hex\" expects pairs of hexadecimal digits, found \"41 4\""},
    {"HexNotDigits", WithUserAttribute("      Public Key: {hex: \"4G\"}"),
     "bad.yaml:5:25: \"hex\" expects pairs of hexadecimal digits, found \"4G\""},
    {"HexBlankInsidePair", WithUserAttribute("      Public Key: {hex: \"4 1\"}"),
     "bad.yaml:5:25: \"hex\" expects pairs of hexadecimal digits, found \"4 1\""},
    {"ListSyntaxGivenText", WithUserAttribute("      Language: ENGLISH"),
     "bad.yaml:5:17: attribute \"Language\" (syntax 6) expects a list of values, each a list, "
     "found a text"},
    {"ListSyntaxGivenFlatList", WithUserAttribute("      Language: [ENGLISH]"),
     "bad.yaml:5:18: attribute \"Language\" (syntax 6) expects a list of texts for each value, "
     "found a text"},
    {"PostalAddressSevenLines", WithUserAttribute("      Postal Address: [[a, b, c, d, e, f, g]]"),
     "bad.yaml:5:43: attribute \"Postal Address\" (syntax 18) holds at most 6 lines in one value"},
    {"StreamGivenList", WithUserAttribute("      Login Script: [a, b]"),
     "bad.yaml:5:21: attribute \"Login Script\" (syntax 21) takes one value, found a list"},
    {"EmptyValueList", WithUserAttribute("      Surname: []"),
     "bad.yaml:5:16: attribute \"Surname\" (syntax 3) expects at least one value, found an "
     "empty list"},
    {"BadIsoTime", WithUserAttribute("      Last Login Time: 1995-02-30T10:00:00Z"),
     "bad.yaml:5:24: attribute \"Last Login Time\" (syntax 24) expects a time "
     "(YYYY-MM-DDTHH:MM:SSZ or seconds from -2147483648 to 4294967295), found "
     "\"1995-02-30T10:00:00Z\""},
    {"TimeWithoutItsT", WithUserAttribute("      Last Login Time: 1995-02-14 16:40:00Z"),
     "bad.yaml:5:24: attribute \"Last Login Time\" (syntax 24) expects a time "
     "(YYYY-MM-DDTHH:MM:SSZ or seconds from -2147483648 to 4294967295), found "
     "\"1995-02-14 16:40:00Z\""},
    {"TimeLetterForDigit", WithUserAttribute("      Last Login Time: 1995-02-14T16:4O:00Z"),
     "bad.yaml:5:24: attribute \"Last Login Time\" (syntax 24) expects a time "
     "(YYYY-MM-DDTHH:MM:SSZ or seconds from -2147483648 to 4294967295), found "
     "\"1995-02-14T16:4O:00Z\""},
    {"LocalTimeRefused",
     "objects:\n  - {name: O=A, class: [Organization], modified: "
     "1994-01-25T09:30:00}\n",
     "bad.yaml:2:50: \"modified\" expects a time (YYYY-MM-DDTHH:MM:SSZ or seconds from "
     "-2147483648 to 4294967295), found \"1994-01-25T09:30:00\""},
    {"TimeAfter2106", WithUserAttribute("      Last Login Time: 2106-02-07T06:28:16Z"),
     "bad.yaml:5:24: attribute \"Last Login Time\" (syntax 24) expects a time "
     "(YYYY-MM-DDTHH:MM:SSZ or seconds from -2147483648 to 4294967295), found "
     "\"2106-02-07T06:28:16Z\""},
    {"FaxBitsTooMany",
     WithUserAttribute("      Facsimile Telephone Number: {number: \"1\", bits: "
                       "70000}"),
     "bad.yaml:5:55: \"bits\" expects an integer from 0 to 65535, found \"70000\""},
    {"PrinterFieldOfOtherType",
     WithUserAttribute("      Printer Configuration: {printer: {printerType: 1, baudRate: 5}}"),
     "bad.yaml:5:57: printer field \"baudRate\" does not belong to printer type 1"},
    {"PrinterUnknownField",
     WithUserAttribute("      Printer Configuration: {printer: {colour: 5}}"),
     "bad.yaml:5:41: unknown key \"colour\" in a printer configuration"},
    {"PrinterTextTooLong",
     WithUserAttribute("      Printer Configuration: {printer: {driverName: ABCDEFGHIJ}}"),
     "bad.yaml:5:53: \"driverName\" holds at most 9 characters, found 10"},
    {"PrinterFieldOutOfRange",
     WithUserAttribute(
         "      Printer Configuration: {printer: {printerType: 6, boardNumber: 256}}"),
     "bad.yaml:5:70: \"boardNumber\" expects an integer from 0 to 255, found \"256\""},
};
// Most rows here quote the attribute's syntax number and its accepted form, so a change to the
// shared wording for a syntax, such as the time format, has to be made in several rows at once.
INSTANTIATE_TEST_SUITE_P(Values, BadSnapshotTest, ::testing::ValuesIn(kValues), CaseName());

// A File Server, a user and a container for server cases.
const std::string kServerTree = "objects:\n"
                                "  - {name: CN=FS1, class: [File Server]}\n"
                                "  - {name: CN=Bob, class: [User]}\n";

const BadSnapshot kServersAndFaults[] = {
    {"ServerNamesNoObject", kServerTree + "servers: [{name: CN=FS9}]\n",
     "bad.yaml:4:18: server \"CN=FS9\" names no object"},
    {"ServerNotFileServer", kServerTree + "servers: [{name: CN=Bob}]\n",
     "bad.yaml:4:18: server \"CN=Bob\" is not a File Server object (its base class is \"User\")"},
    {"ServerListedTwice", kServerTree + "servers: [{name: CN=FS1}, {name: cn=fs1}]\n",
     "bad.yaml:4:34: server \"cn=fs1\" is listed twice"},
    {"PartitionRootMissing",
     kServerTree + "servers: [{name: CN=FS1, partitions: [{root: OU=X}]}]\n",
     "bad.yaml:4:46: partition root \"OU=X\" names no object"},
    {"RestrictionObjectMissing",
     kServerTree +
         "servers: [{name: CN=FS1, volumes: [{name: SYS, restrictions: [{object: CN=Al}]}]}]\n",
     "bad.yaml:4:72: restriction object \"CN=Al\" names no object"},
    {"RestrictionBothForms",
     kServerTree + "servers: [{name: CN=FS1, volumes: [{name: SYS, restrictions: [{id: 1, "
                   "object: CN=Bob}]}]}]\n",
     "bad.yaml:4:63: a restriction expects exactly one of \"id\", \"object\""},
    {"VolumeTwice",
     kServerTree + "servers: [{name: CN=FS1, volumes: [{name: SYS, number: 0}, {name: sys, "
                   "number: 1}]}]\n",
     "bad.yaml:4:60: volume \"sys\" is given twice on this server"},
    {"VolumeNumberOutOfRange",
     kServerTree + "servers: [{name: CN=FS1, volumes: [{name: SYS, number: 65536}]}]\n",
     "bad.yaml:4:56: \"number\" expects an integer from 0 to 65535, found \"65536\""},
    {"InfoFieldOutOfRange",
     kServerTree + "servers: [{name: CN=FS1, volumes: [{name: SYS, info: {totalBlocks: -1}}]}]\n",
     "bad.yaml:4:68: \"totalBlocks\" expects an integer from 0 to 65535, found \"-1\""},
    {"UnknownFaultOp", "objects: []\nfaults: [{op: DSFly, code: -601}]\n",
     "bad.yaml:2:15: unknown operation \"DSFly\""},
    {"FaultWithoutCode", "objects: []\nfaults: [{op: DSList}]\n",
     "bad.yaml:2:10: missing key \"code\" in a fault"},
    {"FaultCallZero", "objects: []\nfaults: [{op: DSList, call: 0, code: 1}]\n",
     "bad.yaml:2:29: \"call\" expects an integer from 1 to 4294967295, found \"0\""},
    {"FaultCodeTooLarge", "objects: []\nfaults: [{op: DSList, code: 0x10000}]\n",
     "bad.yaml:2:29: \"code\" expects an integer from -32768 to 65535, found \"0x10000\""},
};
// The "servers" rows need real objects to refer to, while the fault rows get by with an empty
// object list, since an operation name, call number or code is checked without looking at the
// tree.
INSTANTIATE_TEST_SUITE_P(ServersAndFaults, BadSnapshotTest, ::testing::ValuesIn(kServersAndFaults),
                         CaseName());

// A text reaches the tool as a C string, so a NUL would cut it short: every text is refused
// with one (written as YAML's \0, \x00 or \u0000 escape in a double-quoted scalar).
const BadSnapshot kNulInTexts[] = {
    {"ObjectName", "objects:\n  - {name: \"CN=a\\0x\", class: [Organization]}\n",
     "bad.yaml:2:12: \"name\" expects a text without NUL characters, found \"CN=a\\x00x\""},
    {"NamesEqualUpToTheNul",
     "objects:\n  - {name: O=a, class: [Organization]}\n"
     "  - {name: \"O=a\\0b\", class: [Organization]}\n",
     "bad.yaml:3:12: \"name\" expects a text without NUL characters, found \"O=a\\x00b\""},
    {"ObjectClass", "objects:\n  - {name: O=a, class: [\"Organization\\0\"]}\n",
     "bad.yaml:2:25: \"class\" expects a text without NUL characters, found "
     "\"Organization\\x00\""},
    {"TextValue", WithUserAttribute("      Description: \"before\\0after\""),
     "bad.yaml:5:20: attribute \"Description\" (syntax 3) expects a text without NUL "
     "characters, found \"before\\x00after\""},
    {"TextValueHexEscape", WithUserAttribute("      Surname: \"a\\x00\""),
     "bad.yaml:5:16: attribute \"Surname\" (syntax 3) expects a text without NUL characters, "
     "found \"a\\x00\""},
    {"TextValueUnicodeEscape", WithUserAttribute("      Telephone Number: \"\\u0000\""),
     "bad.yaml:5:25: attribute \"Telephone Number\" (syntax 10) expects a text without NUL "
     "characters, found \"\\x00\""},
    {"TextListLine", WithUserAttribute("      Language: [[ENGLISH, \"a\\0\"]]"),
     "bad.yaml:5:28: attribute \"Language\" (syntax 6) expects a text without NUL characters, "
     "found \"a\\x00\""},
    {"DistinguishedNameValue", WithUserAttribute("      See Also: \"O=Acme\\0\""),
     "bad.yaml:5:17: attribute \"See Also\" (syntax 1) expects a text without NUL characters, "
     "found \"O=Acme\\x00\""},
    {"EmailAddress", WithUserAttribute("      EMail Address: {type: 0, address: \"a\\0b\"}"),
     "bad.yaml:5:41: \"address\" expects a text without NUL characters, found \"a\\x00b\""},
    {"PathVolume",
     WithUserAttribute("      Home Directory: {namespace: 0, volume: \"SYS\\0\", path: a}"),
     "bad.yaml:5:46: \"volume\" expects a text without NUL characters, found \"SYS\\x00\""},
    {"FaxNumber", WithUserAttribute("      Facsimile Telephone Number: \"1\\0\""),
     "bad.yaml:5:35: attribute \"Facsimile Telephone Number\" (syntax 11) expects a text "
     "without NUL characters, found \"1\\x00\""},
    {"PrinterText",
     WithUserAttribute("      Printer Configuration: {printer: {driverName: \"AB\\0C\"}}"),
     "bad.yaml:5:53: \"driverName\" expects a text without NUL characters, found \"AB\\x00C\""},
    {"AttributeDefinitionName",
     "schema: {attributes: [{name: \"X\\0Y\", syntax: 3}]}\nobjects: []\n",
     "bad.yaml:1:30: \"name\" expects a text without NUL characters, found \"X\\x00Y\""},
    {"ClassDefinitionName", "schema: {classes: [{name: \"Pet\\0\", super: [Top]}]}\nobjects: []\n",
     "bad.yaml:1:27: \"name\" expects a text without NUL characters, found \"Pet\\x00\""},
    {"ClassDefinitionItem",
     "schema: {classes: [{name: Pet, super: [Top], optional: [\"CN\\0\"]}]}\nobjects: []\n",
     "bad.yaml:1:57: \"optional\" expects a text without NUL characters, found \"CN\\x00\""},
    {"TreeName", "tree: \"T\\0\"\nobjects: []\n",
     "bad.yaml:1:7: \"tree\" expects a text without NUL characters, found \"T\\x00\""},
    {"ServerName", kServerTree + "servers: [{name: \"CN=FS1\\0\"}]\n",
     "bad.yaml:4:18: \"name\" expects a text without NUL characters, found \"CN=FS1\\x00\""},
    {"PartitionRoot", kServerTree + "servers: [{name: CN=FS1, partitions: [{root: \"\\0\"}]}]\n",
     "bad.yaml:4:46: \"root\" expects a text without NUL characters, found \"\\x00\""},
    {"VolumeName", kServerTree + "servers: [{name: CN=FS1, volumes: [{name: \"SYS\\0\"}]}]\n",
     "bad.yaml:4:43: \"name\" expects a text without NUL characters, found \"SYS\\x00\""},
    {"FaultObject", "objects: []\nfaults: [{op: DSList, object: \"O=a\\0\", code: -601}]\n",
     "bad.yaml:2:31: \"object\" expects a text without NUL characters, found \"O=a\\x00\""},
};
// The rows double the backslash, so the YAML holds the escape as visible characters and the NUL
// appears only once the scalar is decoded. A NUL byte written directly would end the C++ literal
// early when it is turned into a std::string. Messages show it as the four characters \x00,
// whichever escape was used. "NamesEqualUpToTheNul" must be refused for the NUL and not as a
// duplicate of "O=a".
INSTANTIATE_TEST_SUITE_P(NulInTexts, BadSnapshotTest, ::testing::ValuesIn(kNulInTexts), CaseName());

// Objects nested `levels` deep, one level a line: level i stands on line i + 2, column 2.
std::string NestedObjects(int levels) {
    std::string text = "objects: [\n";
    // Each level is left open inside its "children" list, and its leading blank puts the brace in
    // column 2. Every list holds a single object, so the repeated name "OU=a" is no duplicate
    // among siblings.
    for (int i = 0; i < levels; ++i)
        text += " {name: OU=a, class: [Organizational Unit], children: [\n";
    // Each "]}" closes one list and one object, so this loop must run exactly as often as the one
    // above. All closers share one line, which keeps the line number of every level unchanged.
    for (int i = 0; i < levels; ++i)
        text += "]}";
    // Closes the outer list. With zero levels the result is still valid YAML, an empty object
    // list.
    return text + "]\n";
}

const BadSnapshot kYamlAndLimits[] = {
    {"SyntaxError", "objects: [\n  {name: O=A\n",
     "bad.yaml:3:1: YAML syntax error: did not find expected ',' or '}' (while parsing a flow "
     "mapping)"},
    {"BadIndentation", "objects:\n  - name: O=A\n    class: [Organization]\n   audit: true\n",
     "bad.yaml:4:4: YAML syntax error: did not find expected '-' indicator (while parsing a "
     "block collection)"},
    {"InvalidUtf8", "objects: []\ntree: \"\xff\"\n",
     "bad.yaml:2:8: YAML syntax error: invalid leading UTF-8 octet"},
    {"Anchor", "objects: &list []\n", "bad.yaml:1:10: anchors are not allowed in a snapshot"},
    {"Alias", "tree: &t T\nobjects: *t\n", "bad.yaml:1:7: anchors are not allowed in a snapshot"},
    {"AliasAlone", "objects: *t\n", "bad.yaml:1:10: aliases are not allowed in a snapshot"},
    {"Tag", "objects: !!seq []\n", "bad.yaml:1:10: tags are not allowed in a snapshot"},
    {"KeyIsMapping", "{a: 1}: 2\n", "bad.yaml:1:1: a key must be a text, found a mapping"},
    {"ObjectsTooDeep", NestedObjects(1001),
     "bad.yaml:1002:2: objects are nested deeper than 1000 levels"},
    // A scalar no value can use is refused before libyaml holds it (several times over).
    {"LineTooLong",
     "objects:\n  - {name: O=A, class: [Organization], attributes: {Description: " +
         std::string((size_t{16} << 20) + 1, 'x') + "}}\n",
     "bad.yaml:2:1: the line is longer than 16 MiB, the most a snapshot line may hold"},
};
// ValuesIn copies the rows, so the very long line is held more than once while these tests run.
// Further rows of that size would add to the memory needed.
INSTANTIATE_TEST_SUITE_P(YamlAndLimits, BadSnapshotTest, ::testing::ValuesIn(kYamlAndLimits),
                         CaseName());

// 1000 levels are read; such a tree then fails only on the length of its full names.
TEST(SnapshotLimits, ObjectsAtTheDepthLimitAreRead) {
    SnapshotModel directory;
    std::string error;
    // This is the accepting side of the limit that "ObjectsTooDeep" crosses by one level. With
    // "OU=a" joined by dots, n levels make a name of 5n - 1 characters, so level 52 is the first
    // over the limit, at 259. The loader must still read all 1000 levels and fail on a name, which
    // also shows that depth is judged before name length.
    EXPECT_FALSE(LoadSnapshot(NestedObjects(1000), "deep.yaml", directory, error));
    // Only the part that identifies the name limit is matched. The reported position and the
    // shortened name are left open, while a depth error would not contain this text and so would
    // fail the test.
    EXPECT_THAT(error, ::testing::HasSubstr("is longer than 256 characters"));
}

} // namespace
} // namespace treescan::client
