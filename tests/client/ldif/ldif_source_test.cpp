// An LDIF export served as an entry source: naming contexts, entries as a read of the server
// gives them, listings page by page, searches evaluated as a server evaluates them, the schema
// from a subschema entry or DS_SCHEMA, and what the schema does not know refused at open.
#include "client/ldif/ldif_source.h"

#include "client/ldif/ldif_test_support.h"
#include "support/named_case.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace treescan::testing {
namespace {

using client::FilterNode;
using client::entries::EntryCursor;
using client::ldif::LdifOptions;
using client::ldif::LdifSource;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using ::testing::ValuesIn;

// Ends in a slash, so tests append a bare file name.
const std::string kFixtures = std::string(TREESCAN_SOURCE_DIR) + "/tests/fixtures/ldif/";

// Gives a ready source or throws with Open's message. ASSERT macros can't be used here, as they
// need a function returning void; gtest turns the exception into a failure of the test that
// called.
std::unique_ptr<LdifSource> Opened(const std::string& path, const char* schemaFiles = nullptr,
                                   LdifOptions options = {}) {
    std::string error;
    std::unique_ptr<LdifSource> source = LdifSource::Open(path, options, schemaFiles, error);
    if (!source)
        throw std::runtime_error(error);
    return source;
}

// Every entry a cursor gives, read to its end; the pages' sizes in pages.
std::vector<client::entries::Entry> Drain(EntryCursor& cursor,
                                          std::vector<size_t>* pages = nullptr) {
    // The loop runs until Next sets done. The last page can come with the same call that sets it,
    // so a page is stored before done is looked at again.
    std::vector<client::entries::Entry> all;
    for (bool done = false; !done;) {
        // A fresh vector for each call, so the result does not depend on whether Next clears its
        // argument or appends to it.
        std::vector<client::entries::Entry> page;
        if (DSCCODE code = cursor.Next(page, done))
            throw std::runtime_error("Next failed: " + std::to_string(code));
        // Recorded before the page is merged, so an empty page would show up as a 0 in the list.
        if (pages != nullptr)
            pages->push_back(page.size());
        all.insert(all.end(), page.begin(), page.end());
    }
    return all;
}

// Keeps the order of the entries, which lets callers check the order of a listing with
// ElementsAre.
std::vector<std::string> DnsOf(const std::vector<client::entries::Entry>& entries) {
    std::vector<std::string> dns;
    for (const client::entries::Entry& entry : entries)
        dns.push_back(entry.dn);
    return dns;
}

// A failed listing is recorded by EXPECT_EQ and, when no cursor was made, gives an empty list
// instead of dereferencing null; the caller's own comparison still runs.
std::vector<std::string> Children(LdifSource& source, const std::string& dn) {
    std::unique_ptr<EntryCursor> cursor;
    EXPECT_EQ(source.ListChildren(dn, cursor), 0);
    return cursor ? DnsOf(Drain(*cursor)) : std::vector<std::string>{};
}

// "description: value" lines of an entry, in order.
std::vector<std::string> Lines(const client::entries::Entry& entry) {
    // An attribute with several values gives one line for each value, all with the same
    // description; one without values gives no line.
    std::vector<std::string> lines;
    for (const client::entries::EntryAttribute& attribute : entry.attributes) {
        for (const std::string& value : attribute.values)
            lines.push_back(attribute.description + ": " + value);
    }
    return lines;
}

TEST(LdifSource, TheTopsAreTheNamingContextsAndChildrenMayComeFirst) {
    std::unique_ptr<LdifSource> source = Opened(kFixtures + "export.ldif");
    std::vector<std::string> contexts;
    ASSERT_EQ(source->NamingContexts(contexts), 0);
    EXPECT_THAT(contexts, ElementsAre("dc=example,dc=com"));
    EXPECT_THAT(Children(*source, ""), ElementsAre("dc=example,dc=com"));
    // Only direct children are listed: Bob and Alice, one level further down, are missing here and
    // turn up under ou=People.
    EXPECT_THAT(Children(*source, "dc=example,dc=com"),
                ElementsAre("ou=People,dc=example,dc=com", "cn=staff,dc=example,dc=com"));
    // The DN asked for differs from the stored one in case and has a blank after the comma, yet
    // finds the same entry. The DNs given back keep the spelling of the export. Bob before Alice
    // also shows that a listing is not sorted by name.
    EXPECT_THAT(Children(*source, "OU=people, DC=example,dc=com"),
                ElementsAre("cn=Bob Smith,ou=People,dc=example,dc=com",
                            "cn=Alice Jones,ou=People,dc=example,dc=com"));
    // CountChildren must agree with the listing above, which gave two entries.
    uint32_t count = 0;
    ASSERT_EQ(source->CountChildren("ou=People,dc=example,dc=com", count), 0);
    EXPECT_EQ(count, 2u);
    // A DN the export does not hold is an error for a listing as well as for a read; it is not
    // taken for an entry without children.
    std::unique_ptr<EntryCursor> cursor;
    EXPECT_EQ(source->ListChildren("ou=Nobody,dc=example,dc=com", cursor), ERR_NO_SUCH_ENTRY);
    client::entries::Entry entry;
    EXPECT_EQ(source->ReadEntry("cn=Nobody,dc=example,dc=com", entry), ERR_NO_SUCH_ENTRY);
}

// An entry as slapd serves it to the client's read of every attribute: the record's own,
// operational ones included; entryDN, hasSubordinates and a missing structuralObjectClass are
// made.
TEST(LdifSource, EntriesReadAsTheServerGivesThem) {
    std::unique_ptr<LdifSource> source = Opened(kFixtures + "export.ldif");
    // Reused for all three reads. The exact lists below hold only if ReadEntry replaces what the
    // entry held before.
    client::entries::Entry entry;
    ASSERT_EQ(source->ReadEntry("cn=Bob Smith,ou=People,dc=example,dc=com", entry), 0);
    // ElementsAre fixes the order too: the record's attributes come first, and the made entryDN
    // and hasSubordinates follow at the end. Bob has no children, hence FALSE.
    EXPECT_THAT(
        Lines(entry),
        ElementsAre("objectClass: inetOrgPerson", "cn: Bob Smith", "sn: Smith",
                    "telephoneNumber: +1 555 0100", "structuralObjectClass: inetOrgPerson",
                    "entryUUID: 7f1c2a4e-939b-1041-8f70-c16d822b6ac7",
                    "creatorsName: cn=admin,dc=example,dc=com", "createTimestamp: 20240101120000Z",
                    "entryCSN: 20240101120000.000000Z#000000#000#000000",
                    "modifiersName: cn=admin,dc=example,dc=com", "modifyTimestamp: 20240101120000Z",
                    "entryDN: cn=Bob Smith,ou=People,dc=example,dc=com", "hasSubordinates: FALSE"));
    // The root has children, hence TRUE. dcObject is an auxiliary class, so organization is the
    // structural one although it stands second.
    ASSERT_EQ(source->ReadEntry("dc=example,dc=com", entry), 0);
    EXPECT_THAT(Lines(entry),
                ElementsAre("objectClass: dcObject", "objectClass: organization", "dc: example",
                            "o: Example", "structuralObjectClass: organization",
                            "entryDN: dc=example,dc=com", "hasSubordinates: TRUE"));
    // One line is enough here, so Contains leaves the entry's other attributes and their order
    // open.
    ASSERT_EQ(source->ReadEntry("cn=Alice Jones,ou=People,dc=example,dc=com", entry), 0);
    EXPECT_THAT(Lines(entry), ::testing::Contains("structuralObjectClass: organizationalPerson"));
}

// An Active Directory export holds its partitions one under another: the crossRef objects name
// each partition's root, which is a naming context of its own and not its parent's child, as
// the server lists them; a referral record whose entries the export lacks is an omission.
TEST(LdifSource, ActiveDirectoryPartitionsAreNamingContextsOfTheirOwn) {
    LdifFiles files;
    // Two crossRef objects name the roots DC=x and CN=Configuration,DC=x through nCName. Each of
    // the two trailing referral records names a partition by URL, one of them held by this text
    // and one not.
    const std::string text =
        "dn: DC=x\nobjectClass: domain\ndc: x\n\n"
        "dn: CN=Users,DC=x\nobjectClass: container\ncn: Users\n\n"
        "dn: CN=Configuration,DC=x\nobjectClass: configuration\ncn: Configuration\n\n"
        "dn: CN=Partitions,CN=Configuration,DC=x\nobjectClass: crossRefContainer\n"
        "cn: Partitions\n\n"
        "dn: CN=X,CN=Partitions,CN=Configuration,DC=x\nobjectClass: crossRef\ncn: X\n"
        "nCName: DC=x\n\n"
        "dn: CN=Enterprise Configuration,CN=Partitions,CN=Configuration,DC=x\n"
        "objectClass: crossRef\ncn: Enterprise Configuration\nnCName: CN=Configuration,DC=x\n\n"
        "# Referral\nref: ldap:///CN=Configuration,DC=x??base\n\n"
        "# Referral\nref: ldap:///DC=DomainDnsZones,DC=x??base\n";
    // The options are set by position, so a field added to or moved within LdifOptions changes
    // what this line turns on.
    std::unique_ptr<LdifSource> source =
        Opened(files.Write("ad.txt", text), nullptr, LdifOptions{false, true});
    std::vector<std::string> contexts;
    // Both roots are contexts although one DN lies below the other; their order is left open.
    ASSERT_EQ(source->NamingContexts(contexts), 0);
    EXPECT_THAT(contexts, UnorderedElementsAre("DC=x", "CN=Configuration,DC=x"));
    // By its DN, CN=Configuration,DC=x is also a direct child of DC=x. It is left out here because
    // it is a context of its own; listing it in both places would make a walk of the tree meet its
    // entries twice.
    EXPECT_THAT(Children(*source, "DC=x"), ElementsAre("CN=Users,DC=x"));
    EXPECT_THAT(Children(*source, "CN=Configuration,DC=x"),
                ElementsAre("CN=Partitions,CN=Configuration,DC=x"));
    // The referral to the configuration is held by the export; the one to the DNS zones is not.
    ASSERT_EQ(source->Omissions().All().size(), 1u);
    EXPECT_EQ(source->Omissions().All().front().place, "DC=DomainDnsZones,DC=x");
}

TEST(LdifSource, ListingsComeInPagesOfAFixedSize) {
    LdifFiles files;
    std::string text = "dn: o=big\nobjectClass: organization\no: big\n";
    // Two full pages and a short one of three. Derived from the constant, so the test still holds
    // when the page size changes.
    const size_t count = 2 * client::ldif::kLdifPageSize + 3;
    // Each record starts with a line break: the text before it already ends in one, and the two
    // together make the blank line that separates LDIF records.
    for (size_t i = 0; i < count; ++i)
        text += "\ndn: cn=p" + std::to_string(i) + ",o=big\nobjectClass: person\ncn: p" +
                std::to_string(i) + "\nsn: x\n";
    std::unique_ptr<LdifSource> source = Opened(files.Write("big.ldif", text));
    std::unique_ptr<EntryCursor> cursor;
    ASSERT_EQ(source->ListChildren("o=big", cursor), 0);
    std::vector<size_t> pages;
    std::vector<std::string> dns = DnsOf(Drain(*cursor, &pages));
    // Exactly three pages: done has to come with the short page, since a further empty page would
    // add a 0 to the list.
    EXPECT_THAT(pages, ElementsAre(client::ldif::kLdifPageSize, client::ldif::kLdifPageSize, 3u));
    // ASSERT, because front() and back() below need a list that is not empty. Together with the
    // count, the first and last DN show that nothing is lost or moved at the page borders.
    ASSERT_EQ(dns.size(), count);
    EXPECT_EQ(dns.front(), "cn=p0,o=big");
    EXPECT_EQ(dns.back(), "cn=p" + std::to_string(count - 1) + ",o=big");
}

// The syntax has to fit the type held in value: the cases pass strings for names, numbers and DNs,
// and uint32_t for SYN_BOOLEAN and SYN_INTEGER. Without an argument the value is compared as a
// case-ignore string.
FilterNode Equals(std::string attribute, client::FilterValue value,
                  uint32_t syntax = SYN_CI_STRING) {
    FilterNode node;
    node.kind = FilterNode::Kind::Equals;
    node.attribute = std::move(attribute);
    node.syntax = syntax;
    node.value = std::move(value);
    return node;
}
// Tests only that the attribute is there, so value and syntax stay at their defaults.
FilterNode Present(std::string attribute) {
    FilterNode node;
    node.kind = FilterNode::Kind::Present;
    node.attribute = std::move(attribute);
    return node;
}
// Joins operands under And, Or or Not. Not takes its single operand as a list of one.
FilterNode Of(FilterNode::Kind kind, std::vector<FilterNode> operands) {
    FilterNode node;
    node.kind = kind;
    node.operands = std::move(operands);
    return node;
}

// A row opens with double braces because the inner pair fills the NamedCase base.
struct SearchCase : NamedCase {
    FilterNode filter;
    // An empty string stands for the root entry itself, as in the row computed_attributes.
    std::vector<std::string> matches; // the DNs, without ",dc=example,dc=com"
};

// The table is built at the first call, so it is ready whenever the suite below asks for its rows.
const std::vector<SearchCase>& SearchCases() {
    using K = FilterNode::Kind;
    // Filters follow LDAP's three-valued logic. Not over the unknown shoeSize stays Undefined and
    // finds nothing; were Undefined treated as false, that row would find all five entries. Or
    // needs just one true operand, so ou=People is still found beside it. In and_or_not,
    // Present("sn") leaves Bob and Alice, and Not then drops Bob. For
    // case_ignore_with_insignificant_blanks, "  bob   SMITH " loses its outer blanks and folds
    // inner runs to one, which equals "Bob Smith" when case is ignored.
    static const std::vector<SearchCase> cases = {
        {{"file_servers_are_no_class_here"},
         Equals("Object Class", std::string("File Server"), SYN_CLASS_NAME),
         {}},
        {{"a_class_matches_its_subclasses"},
         Equals("Object Class", std::string("person"), SYN_CLASS_NAME),
         {"cn=Bob Smith,ou=People", "cn=Alice Jones,ou=People"}},
        {{"class_names_ignore_case"},
         Equals("objectclass", std::string("ORGANIZATIONALUNIT"), SYN_CLASS_NAME),
         {"ou=People"}},
        {{"case_ignore_with_insignificant_blanks"},
         Equals("cn", std::string("  bob   SMITH ")),
         {"cn=Bob Smith,ou=People"}},
        {{"a_supertype_matches_its_subtypes"}, Equals("name", std::string("staff")), {"cn=staff"}},
        {{"options_must_be_held"},
         Equals("cn;lang-de", std::string("alice jones")),
         {"cn=Alice Jones,ou=People"}},
        {{"telephone_numbers_ignore_blanks_and_hyphens"},
         Equals("telephoneNumber", std::string("15550101"), SYN_TEL_NUMBER),
         {"cn=Alice Jones,ou=People"}},
        {{"a_dn_value_is_a_full_name"},
         Equals("member", std::string("cn=Bob Smith.ou=People.dc=example.dc=com"), SYN_DIST_NAME),
         {"cn=staff"}},
        {{"present"},
         Present("telephoneNumber"),
         {"cn=Bob Smith,ou=People", "cn=Alice Jones,ou=People"}},
        {{"and_or_not"},
         Of(K::And, {Present("sn"), Of(K::Not, {Equals("sn", std::string("smith"))})}),
         {"cn=Alice Jones,ou=People"}},
        {{"or"},
         Of(K::Or, {Equals("ou", std::string("people")), Equals("cn", std::string("staff"))}),
         {"ou=People", "cn=staff"}},
        // An attribute type the schema does not know is Undefined, and so is its negation.
        {{"unknown_attribute_is_undefined"},
         Of(K::Not, {Equals("shoeSize", std::string("9"))}),
         {}},
        {{"undefined_or_true_is_true"},
         Of(K::Or, {Equals("shoeSize", std::string("9")), Equals("ou", std::string("People"))}),
         {"ou=People"}},
        // Operational attributes are searched as stored, also those a read leaves out.
        {{"operational_attributes_as_stored"}, Present("entryUUID"), {"cn=Bob Smith,ou=People"}},
        {{"computed_attributes"},
         Equals("hasSubordinates", uint32_t{1}, SYN_BOOLEAN),
         {"", "ou=People"}},
    };
    return cases;
}

class LdifSourceSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(LdifSourceSearch, MatchesAsTheServerWould) {
    // Static, so the export is parsed once for all rows. When Opened throws, the variable stays
    // uninitialised and the next row tries again.
    static std::unique_ptr<LdifSource> source = Opened(kFixtures + "export.ldif");
    std::unique_ptr<EntryCursor> cursor;
    // The empty base with subtree scope covers every naming context, so a row needs no base of its
    // own.
    ASSERT_EQ(source->Search("", DS_SEARCH_SUBTREE, GetParam().filter, cursor), 0);
    // Rebuilds full DNs from the short ones: "cn=staff" becomes "cn=staff,dc=example,dc=com", and
    // "" becomes the suffix alone, without a leading comma.
    std::vector<std::string> expected;
    for (const std::string& dn : GetParam().matches)
        expected.push_back(dn.empty() ? "dc=example,dc=com" : dn + ",dc=example,dc=com");
    // Rows list their matches in any order; only the set counts.
    EXPECT_THAT(DnsOf(Drain(*cursor)), ::testing::UnorderedElementsAreArray(expected));
}

// gtest asks CaseName() for the name of each test. Such names must be unique and may hold only
// letters, digits and underscores, which a new row has to respect.
INSTANTIATE_TEST_SUITE_P(Filters, LdifSourceSearch, ValuesIn(SearchCases()), CaseName());

TEST(LdifSource, SearchScopesAndBases) {
    std::unique_ptr<LdifSource> source = Opened(kFixtures + "export.ldif");
    // Every entry has an objectClass, so the filter lets all of them through and only base and
    // scope decide the result.
    const FilterNode any = Present("objectClass");
    // The search has to succeed even where nothing is found; an empty list therefore means no
    // match and not a refused search, which EXPECT_EQ would report.
    auto found = [&](const std::string& base, uint32_t scope) {
        std::unique_ptr<EntryCursor> cursor;
        EXPECT_EQ(source->Search(base, scope, any, cursor), 0);
        return cursor ? DnsOf(Drain(*cursor)) : std::vector<std::string>{};
    };
    EXPECT_THAT(found("ou=People,dc=example,dc=com", DS_SEARCH_ENTRY),
                ElementsAre("ou=People,dc=example,dc=com"));
    // One level only, and without the base: the two people below ou=People are not among the
    // results.
    EXPECT_THAT(found("dc=example,dc=com", DS_SEARCH_SUBORDINATES),
                UnorderedElementsAre("ou=People,dc=example,dc=com", "cn=staff,dc=example,dc=com"));
    // The base counts as part of its subtree: the root, ou=People, cn=staff and the two people
    // make five.
    EXPECT_EQ(found("dc=example,dc=com", DS_SEARCH_SUBTREE).size(), 5u);
    // With a single naming context, the empty base reaches the same five entries.
    EXPECT_EQ(found("", DS_SEARCH_SUBTREE).size(), 5u);
    // The empty DN is the place above the contexts and no entry itself, so entry scope succeeds
    // and finds nothing.
    EXPECT_THAT(found("", DS_SEARCH_ENTRY), IsEmpty());
    std::unique_ptr<EntryCursor> cursor;
    // An unknown base and a malformed attribute name such as "c n" are both refused by Search
    // itself, before a page is asked for.
    EXPECT_EQ(source->Search("o=elsewhere", DS_SEARCH_SUBTREE, any, cursor), ERR_NO_SUCH_ENTRY);
    EXPECT_EQ(source->Search("", DS_SEARCH_SUBTREE, Present("c n"), cursor),
              ERR_INVALID_FILTER_SYNTAX);
}

// A filter that no entry can match needs no entry read; but when an entry holds a file:// value
// the search reads the filter's attributes as ever, and fails when the file went away.
TEST(LdifSource, SearchThatCannotMatchStillReadsUrlValues) {
    LdifFiles files;
    // Written without a line break at its end, so the value read from the file is just the class
    // name.
    const std::string classFile = files.Write("class.txt", "person");
    // The second objectClass value uses LDIF's ":<" form, which takes the value from the URL; the
    // class stands inline as well.
    const std::string path = files.Write(
        "urls.ldif", "dn: dc=example,dc=com\nobjectClass: domain\ndc: example\n\n"
                     "dn: cn=a,dc=example,dc=com\nobjectClass: person\nobjectClass:< file://" +
                         classFile + "\ncn: a\nsn: a\n");
    std::unique_ptr<LdifSource> source = Opened(path, nullptr, LdifOptions{true});
    // The same class as in the row file_servers_are_no_class_here, which matches no entry, so the
    // result is known without looking at a value.
    const FilterNode none = Equals("Object Class", std::string("File Server"), SYN_CLASS_NAME);
    std::unique_ptr<EntryCursor> cursor;
    ASSERT_EQ(source->Search("", DS_SEARCH_SUBTREE, none, cursor), 0);
    EXPECT_THAT(Drain(*cursor), IsEmpty());

    // The source is already open at this point, so what follows tests a file lost between Open and
    // the reading of a page.
    std::filesystem::remove(classFile);
    // Search still succeeds: values are read as pages are asked for, so the failure surfaces in
    // Next and a caller has to check that code too.
    ASSERT_EQ(source->Search("", DS_SEARCH_SUBTREE, none, cursor), 0);
    std::vector<client::entries::Entry> page;
    bool done = false;
    EXPECT_EQ(cursor->Next(page, done), client::ldif::kUnreadableValue);
}

// The subschema entry gives the schema and is no entry of the tree.
TEST(LdifSource, SubschemaEntryGivesTheSchemaAndIsHidden) {
    std::unique_ptr<LdifSource> source = Opened(kFixtures + "subschema.ldif");
    std::vector<std::string> contexts;
    ASSERT_EQ(source->NamingContexts(contexts), 0);
    // Only o=Acme remains: cn=Subschema has no parent in the export either, and would be a second
    // context if it were not held back.
    EXPECT_THAT(contexts, ElementsAre("o=Acme"));
    client::entries::SubschemaTexts texts;
    ASSERT_EQ(source->Schema(texts), 0);
    // Schema gives the definitions that come from the entry, while those the client has built in,
    // such as telephoneNumber, are left out of the texts.
    EXPECT_THAT(texts.objectClasses, ::testing::Contains(HasSubstr("'badge'")));
    EXPECT_THAT(texts.attributeTypes,
                ::testing::Not(::testing::Contains(HasSubstr("'telephoneNumber'")))); // built in
    client::entries::Entry entry;
    EXPECT_EQ(source->ReadEntry("cn=Subschema", entry), ERR_NO_SUCH_ENTRY);
    std::unique_ptr<EntryCursor> cursor;
    // badgeNumber is known from the subschema entry alone. Were its definition not taken over, the
    // filter would be Undefined and find nothing, as with shoeSize in the search cases.
    ASSERT_EQ(source->Search("", DS_SEARCH_SUBTREE,
                             Equals("badgeNumber", uint32_t{17}, SYN_INTEGER), cursor),
              0);
    EXPECT_THAT(DnsOf(Drain(*cursor)), ElementsAre("cn=B1,o=Acme"));
}

// DS_SCHEMA's files come on top of the system schema, as slapd reads them.
TEST(LdifSource, SchemaFromSchemaFiles) {
    // A colon-separated list, as in DS_SCHEMA. core.schema comes from the machine's OpenLDAP
    // installation, so this test needs that path to exist.
    const std::string files = "/etc/ldap/schema/core.schema:" + kFixtures + "badge.schema";
    std::unique_ptr<LdifSource> source = Opened(kFixtures + "badge.ldif", files.c_str());
    client::entries::Entry entry;
    ASSERT_EQ(source->ReadEntry("cn=B1,o=Acme", entry), 0);
    // The class that badge.schema defines must be recognised as structural for this line to be
    // made.
    EXPECT_THAT(Lines(entry), ::testing::Contains("structuralObjectClass: badge"));

    // The same export without schema files is refused. In 7:14, 7 is the line and 14 the column:
    // "objectClass: " takes 13 characters, so the value starts at column 14.
    std::string error;
    EXPECT_FALSE(LdifSource::Open(kFixtures + "badge.ldif", {}, nullptr, error));
    EXPECT_EQ(error, kFixtures + "badge.ldif:7:14: object class \"badge\" is not in the schema "
                                 "(DS_LDIF_UNKNOWN=1 reads it as unknown values)");
}

// The message covers only the start of the error; the hint about DS_LDIF_UNKNOWN that follows is
// checked apart.
struct UnknownCase : NamedCase {
    std::string_view text;
    std::string_view message; // after "path:"
};

const UnknownCase kUnknownCases[] = {
    {{"attribute_type"},
     "dn: o=a\nobjectClass: organization\no: a\n\ndn: cn=b,o=a\nobjectClass: person\ncn: b\n"
     "sn: b\nshoeSize: 9\n",
     "9:1: attribute type \"shoeSize\" is not in the schema"},
    {{"attribute_type_with_options_first_use"},
     "dn: o=a\nobjectClass: organization\no: a\nshoeSize;x-left: 9\nshoeSize: 8\n",
     "4:1: attribute type \"shoeSize\" is not in the schema"},
    {{"object_class"},
     "dn: o=a\nobjectClass: top\nobjectClass: enterprise\no: a\n",
     "3:14: object class \"enterprise\" is not in the schema"},
    // The subschema entry's own lines are not checked, and do not hide a later use.
    {{"a_type_the_subschema_entry_uses_too"},
     "dn: cn=Subschema\nobjectClass: subschema\n"
     "attributeTypes: ( 2.5.4.0 NAME 'objectClass' SYNTAX 1.3.6.1.4.1.1466.115.121.1.38 )\n"
     "attributeTypes: ( 2.5.4.10 NAME 'o' SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 )\n"
     "objectClasses: ( 2.5.6.4 NAME 'organization' STRUCTURAL MUST o )\n\n"
     "dn: o=a\nobjectClass: organization\nattributeTypes: ( 1.2 )\no: a\n",
     "9:1: attribute type \"attributeTypes\" is not in the schema"},
    {{"object_class_in_base64"},
     "dn: o=a\nobjectClass:: ZW50ZXJwcmlzZQ==\no: a\n",
     "2:15: object class \"enterprise\" is not in the schema"},
};

class LdifSourceUnknown : public ::testing::TestWithParam<UnknownCase> {};

TEST_P(LdifSourceUnknown, IsRefusedAtItsFirstUseUnlessLetThrough) {
    LdifFiles files;
    const std::string path = files.Write("unknown.ldif", GetParam().text);
    std::string error;
    EXPECT_FALSE(LdifSource::Open(path, {}, nullptr, error));
    // StartsWith, since the hint comes after the expected part.
    EXPECT_THAT(error, ::testing::StartsWith(path + ":" + std::string(GetParam().message)));
    EXPECT_THAT(error, HasSubstr("DS_LDIF_UNKNOWN=1"));
    // The same text has to open once unknowns are let through. This one option covers object
    // classes as well as attribute types, as the rows hold both.
    LdifOptions through;
    through.unknownAttributes = true;
    EXPECT_TRUE(LdifSource::Open(path, through, nullptr, error)) << error;
}

INSTANTIATE_TEST_SUITE_P(Schema, LdifSourceUnknown, ValuesIn(kUnknownCases), CaseName());

} // namespace
} // namespace treescan::testing
