// What the LDIF reader accepts and how it reads it: folding, base64 and URL values, line
// ends, comments, the version line; the tree of entries in any order; the subschema entry.
#include "client/ldif/ldif_reader.h"

#include "client/ldif/ldif_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace treescan::testing {
namespace {

using client::ldif::LdifOptions;
using client::ldif::LdifReader;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Optional;

// The index of text, which must be accepted.
LdifReader Accepted(const LdifFiles& files, std::string_view text, LdifOptions options = {}) {
    std::string error;
    // Index gives no value when it refuses the text and then puts the reason into error.
    std::optional<LdifReader> reader = files.Index(text, options, error);
    // Records the reader's message as a test failure. The throw below then ends the test, which an
    // ASSERT macro could not do here because it needs a function returning void.
    EXPECT_TRUE(reader) << error;
    if (!reader)
        throw std::runtime_error(error);
    // The move is needed: *reader is not the name of a local variable, so a plain return would ask
    // for a copy.
    return std::move(*reader);
}

// A file without records is valid and gives an empty index, not an error. The first text makes a
// file of zero bytes, a length that mmap refuses, so it cannot be handled like the others by
// mapping it.
TEST(LdifReaderText, EmptyFileHoldsNoEntries) {
    LdifFiles files;
    for (std::string_view text : {"", "version: 1\n", "# only a comment\n\n\n", "\n"}) {
        LdifReader reader = Accepted(files, text);
        EXPECT_EQ(reader.Size(), 0u) << text;
        EXPECT_THAT(reader.Tops(), IsEmpty());
        EXPECT_EQ(reader.SubschemaEntry(), std::nullopt);
    }
}

// A fold may fall anywhere: in the DN, in a comment, in the attribute description or inside
// base64. Only one space is dropped, so "a long" and "  value" join to "a long value". The
// comment's second line still belongs to the comment and must not turn into an attribute.
TEST(LdifReaderText, FoldedLinesAreJoinedWithoutTheirFirstSpace) {
    LdifFiles files;
    LdifReader reader = Accepted(files, "dn: cn=Bob,\n dc=example\n"
                                        "# a folded\n  comment: dn: cn=x\n"
                                        "cn: Bo\n b\n"
                                        "descr\n iption: a long\n  value\n"
                                        "sn:: Qm\n 9i\n");
    ASSERT_EQ(reader.Size(), 1u);
    // The base64 value is joined before it is decoded: "Qm" and "9i" are each half a group, and
    // only "Qm9i" gives "Bob", which the last expected line below checks.
    EXPECT_EQ(reader.Dn(0), "cn=Bob,dc=example");
    EXPECT_THAT(EntryLines(reader, 0),
                ElementsAre("cn: Bob", "description: a long value", "sn: Bob"));
}

// Covers a DN in base64, a value with a NUL byte, an empty value and extra blanks before the
// encoded text. "description::" with nothing after it is an attribute with one empty value, not an
// error.
TEST(LdifReaderText, Base64ValuesAreDecodedToTheirBytes) {
    LdifFiles files;
    LdifReader reader = Accepted(files, "dn:: Y249SsO8cmdlbixkYz14\n" // cn=Jürgen,dc=x
                                        "cn:: SsO8cmdlbg==\n"
                                        "userCertificate;binary:: AAEC/w==\n"
                                        "description::\n"
                                        "sn::   U21pdGg=\n");
    ASSERT_EQ(reader.Size(), 1u);
    EXPECT_EQ(reader.Dn(0), "cn=J\xC3\xBCrgen,dc=x");
    // The lookup spells the two UTF-8 bytes of the letter as hex escapes, while the file holds
    // them raw; both must lead to the same entry.
    EXPECT_THAT(reader.Find("cn=J\\C3\\BCrgen,dc=x"), Optional(0u));
    // The length 28 is given because the value contains a NUL, at which a plain literal would end:
    // 24 characters for "userCertificate;binary: " and the 4 bytes 00 01 02 FF.
    EXPECT_THAT(EntryLines(reader, 0),
                ElementsAre("cn: J\xC3\xBCrgen",
                            std::string("userCertificate;binary: \0\1\2\xFF", 28),
                            "description: ", "sn: Smith"));
}

// The CR has to go before lines are judged or joined. Otherwise the line holding only "\r\n" would
// not count as empty, "a" and "b" would join with a CR between them, and "Yg==" would end in a
// character outside the base64 alphabet.
TEST(LdifReaderText, CrLfLineEndsAreNotPartOfValues) {
    LdifFiles files;
    LdifReader reader = Accepted(files, "version: 1\r\n\r\ndn: cn=a,dc=x\r\ncn: a\r\n b\r\n"
                                        "sn:: Yg==\r\n\r\ndn: cn=b,dc=x\r\ncn: b\r\n");
    ASSERT_EQ(reader.Size(), 2u);
    EXPECT_EQ(reader.Dn(0), "cn=a,dc=x");
    EXPECT_THAT(EntryLines(reader, 0), ElementsAre("cn: ab", "sn: b"));
    EXPECT_THAT(EntryLines(reader, 1), ElementsAre("cn: b"));
}

// The end of the file ends the last line, also when that line is a continuation or when a lone CR
// stands in its place.
TEST(LdifReaderText, LastLineNeedsNoLineEnd) {
    LdifFiles files;
    LdifReader plain = Accepted(files, "dn: cn=a\ncn: last");
    EXPECT_THAT(EntryLines(plain, 0), ElementsAre("cn: last"));
    LdifReader folded = Accepted(files, "dn: cn=a\ncn:: bGFz\n dA==");
    EXPECT_THAT(EntryLines(folded, 0), ElementsAre("cn: last"));
    LdifReader crOnly = Accepted(files, "dn: cn=a\ncn: last\r");
    EXPECT_THAT(EntryLines(crOnly, 0), ElementsAre("cn: last"));
    // A file that fills its last page exactly: a read past the end of the mapping would fault.
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // With pages of 4096 bytes, head takes 13 and value 8179, which makes 8192, exactly two pages.
    const std::string head = "dn: cn=a\ncn: ";
    // The page size is asked for at run time since it differs between systems. In a shorter file
    // the rest of the last page reads as zeros and would hide a read past the end.
    const std::string value(2 * page - head.size(), 'x');
    LdifReader pageSized = Accepted(files, head + value);
    EXPECT_THAT(EntryLines(pageSized, 0), ElementsAre("cn: " + value));
}

// A comment between a dn line and its attributes leaves the record whole, and a run of empty lines
// and comments counts as one separator. The version line may also follow comments and empty lines,
// as long as no record came before it.
TEST(LdifReaderText, CommentsAndEmptyLinesSeparateNothingButRecords) {
    LdifFiles files;
    LdifReader reader = Accepted(files, "# export\n\n\nversion: 1\n# before\ndn: cn=a\n# inside\n"
                                        "cn: a\n#\n\n\n# between\n\ndn: cn=b\ncn: b\n\n# end\n");
    EXPECT_THAT(Dns(reader, reader.Tops()), ElementsAre("cn=a", "cn=b"));
    EXPECT_THAT(EntryLines(reader, 0), ElementsAre("cn: a"));
}

// ldapsearch's own lines around the entries: its comments and the result record after them.
TEST(LdifReaderText, LdapsearchResultRecordAndCommentsAreNoEntries) {
    // The result record starts with "search:" and has no dn line, yet it is accepted because its
    // code is 0. With another code, such as 4, the reader refuses the file, as the table of
    // refused inputs shows.
    LdifFiles files;
    LdifReader reader = Accepted(
        files, "# extended LDIF\n#\n# LDAPv3\n# base <dc=x> with scope subtree\nversion: 1\n\n"
               "# x\ndn: dc=x\ndc: x\n\n# refldap://other/dc=y??sub\n\n# search result\n"
               "search: 2\nresult: 0 Success\n\n# numResponses: 2\n# numEntries: 1\n");
    EXPECT_THAT(Dns(reader, reader.Tops()), ElementsAre("dc=x"));
    EXPECT_THAT(EntryLines(reader, 0), ElementsAre("dc: x"));
}

// ldbsearch's referral records hold no entry: their URLs are kept; an entry that two searches
// of one export both gave (the subschema entry) is taken once when its lines are the same.
TEST(LdifReaderText, ReferralRecordsAndEntriesGivenTwiceWithTheSameLinesAreNoNewEntries) {
    LdifFiles files;
    LdifReader reader = Accepted(
        files, "# record 1\ndn: dc=x\ndc: x\n\n# record 2\ndn: cn=aggregate,dc=x\ncn: aggregate\n"
               "\n# Referral\nref: ldap:///CN=Configuration,dc=x??base\n\n# returned 3 records\n"
               "# 2 entries\n# 1 referrals\n\ndn: CN=Aggregate,DC=x\ncn: aggregate\n");
    // Four records give two entries: the referral is not counted, and the last record has the same
    // DN as the second in another case and the same lines. Had its lines differed, it would have
    // been refused as a duplicate.
    EXPECT_EQ(reader.Size(), 2u);
    EXPECT_THAT(Dns(reader, reader.Tops()), ElementsAre("dc=x"));
    EXPECT_THAT(reader.Referrals(), ElementsAre("ldap:///CN=Configuration,dc=x??base"));
}

// The subschema entry given by its partition's search and then asked for by itself with its
// definitions (Active Directory's CN=Aggregate): the one with the definitions is kept.
TEST(LdifReaderSubschema, TheOneWithTheDefinitionsOfAnEntryGivenTwiceIsKept) {
    // The two records of the DN differ in their lines, which for an ordinary entry is an error.
    // Here the second has attributeTypes and the first has none, so the second takes its place.
    LdifFiles files;
    LdifReader reader = Accepted(
        files, "dn: dc=x\ndc: x\n\ndn: cn=Aggregate,dc=x\nobjectClass: subSchema\ncn: Aggregate\n"
               "\ndn: CN=Aggregate,DC=x\nobjectClass: subSchema\n"
               "attributeTypes: ( 2.5.4.3 NAME 'cn' SUP name )\n");
    EXPECT_EQ(reader.Size(), 2u);
    // Stops the test before the empty optional would be dereferenced below.
    ASSERT_TRUE(reader.SubschemaEntry());
    // The kept record is not merged with the other one: "cn: Aggregate" stood only in the first
    // record and is gone.
    EXPECT_THAT(
        EntryLines(reader, *reader.SubschemaEntry()),
        ElementsAre("objectClass: subSchema", "attributeTypes: ( 2.5.4.3 NAME 'cn' SUP name )"));
}

// Only the first colon splits a line. Blanks after it are skipped and may be missing altogether,
// while blanks at the end belong to the value.
TEST(LdifReaderText, ValuesKeepTheirBlanksAndColons) {
    LdifFiles files;
    LdifReader reader = Accepted(files, "dn: cn=a\ndescription:   a: b  \nseeAlso:cn=b\n");
    EXPECT_THAT(EntryLines(reader, 0), ElementsAre("description: a: b  ", "seeAlso: cn=b"));
}

// Descriptions are compared without regard to case, and the first spelling is the one reported. An
// option makes a description of its own, so "cn;lang-en" is kept apart from "cn". The attributes
// come in the order of their first line, even when their lines are scattered.
TEST(LdifReaderText, LinesOfOneDescriptionAreGatheredInFileOrder) {
    LdifFiles files;
    LdifReader reader =
        Accepted(files, "dn: cn=a\ncn: a\nsn: s\nCN: b\ncn;lang-en: c\ncn: d\ncn;LANG-EN: e\n");
    client::entries::Entry entry;
    std::string error;
    ASSERT_TRUE(reader.ReadEntry(0, entry, error)) << error;
    EXPECT_EQ(entry.dn, "cn=a");
    // Must end the test on a mismatch, as the lines below index the attributes directly.
    ASSERT_EQ(entry.attributes.size(), 3u);
    EXPECT_EQ(entry.attributes[0].description, "cn");
    EXPECT_THAT(entry.attributes[0].values, ElementsAre("a", "b", "d"));
    EXPECT_EQ(entry.attributes[1].description, "sn");
    EXPECT_EQ(entry.attributes[2].description, "cn;lang-en");
    EXPECT_THAT(entry.attributes[2].values, ElementsAre("c", "e"));
}

TEST(LdifReaderUrls, FileValuesAreReadWhenAllowed) {
    LdifFiles files;
    // The length is given because the third byte is a NUL, which must survive the reading of the
    // file.
    const std::string bytes("\xFF\xD8\0\1", 4);
    files.Write("my photo.jpg", bytes);
    const std::string root = files.Dir().Root().string();
    const std::string text = "dn: cn=a\njpegPhoto:< file://" + root + "/my%20photo.jpg\n" +
                             "jpegPhoto:<FILE://localhost" + root + "/my%20photo.jpg\n";
    LdifReader reader = Accepted(files, text, LdifOptions{true});
    EXPECT_THAT(EntryLines(reader, 0), ElementsAre("jpegPhoto: " + bytes, "jpegPhoto: " + bytes));
    std::string error;
    // The same text, with its file still readable, is refused once the option is off, so the
    // option alone decides.
    EXPECT_FALSE(files.Index(text, LdifOptions{false}, error));
    EXPECT_THAT(error, HasSubstr("DS_LDIF_URLS=1"));
}

// A file that cannot be read is refused by the index; one that goes away after it fails the
// read of its entry.
TEST(LdifReaderUrls, UnreadableFileIsAnErrorOfTheIndexOrOfTheRead) {
    LdifFiles files;
    const std::string missing = files.Dir().Path("missing.jpg");
    const std::string text = "dn: cn=a\ncn: a\njpegPhoto:< file://" + missing + "\n";
    const std::string message = files.Dir().Path("test.ldif") + ":3:13: cannot read " + missing +
                                ": No such file or directory";
    std::string error;
    EXPECT_FALSE(files.Index(text, LdifOptions{true}, error));
    EXPECT_EQ(error, message);

    // The file now exists, so the index accepts the text. It is removed before ReadEntry, which
    // fails because the bytes are read again for each entry and not kept by the index.
    files.Write("missing.jpg", "bytes");
    LdifReader reader = Accepted(files, text, LdifOptions{true});
    std::filesystem::remove(missing);
    client::entries::Entry entry;
    EXPECT_FALSE(reader.ReadEntry(0, entry, error));
    EXPECT_EQ(error, message);
}

TEST(LdifReaderOptions, EnvironmentTurnsFileUrlsOn) {
    // Only the first pair spells out its type; the element type of the list is deduced from it and
    // the other braces follow.
    for (auto [value, on] : {std::pair{"1", true},
                             {"yes", true},
                             {"YES", true},
                             {"0", false},
                             {"no", false},
                             {"", false}}) {
        // The last argument makes setenv replace the value left by the round before.
        setenv(client::ldif::kFileUrlsVariable, value, 1);
        EXPECT_EQ(client::ldif::LdifOptionsFromEnvironment().fileUrls, on) << value;
    }
    // A variable that is not set must count as off, like an empty one. This also keeps the setting
    // from reaching tests that run later in the same process.
    unsetenv(client::ldif::kFileUrlsVariable);
    EXPECT_FALSE(client::ldif::LdifOptionsFromEnvironment().fileUrls);
}

// Children before their parents, DNs spelled in different ways, an entry whose parent the
// file lacks, and a comma inside a value.
constexpr std::string_view kTree = "dn: cn=Bob, ou=People, dc=example, dc=com\ncn: Bob\n\n"
                                   "dn: ou=People,dc=example,dc=com\nou: People\n\n"
                                   "dn: cn=Smith\\, Ann,OU=people,dc=example,dc=com\ncn: Ann\n\n"
                                   "dn: dc=example,dc=com\ndc: example\n\n"
                                   "dn: cn=lost,ou=Gone,dc=example,dc=com\ncn: lost\n\n"
                                   "dn: cn=sub,cn=Smith\\2C Ann,ou=People,dc=example,dc=com\n"
                                   "cn: sub\n\n"
                                   "dn: o=other\no: other\n";

// Entries are numbered by their place in the file, from 0 for Bob to 6 for o=other, and the
// numbers below rely on that order in kTree. Links depend on the DNs alone, so Bob at 0 finds its
// parent at 1.
TEST(LdifReaderTree, ParentsAndChildrenInAnyOrder) {
    LdifFiles files;
    LdifReader reader = Accepted(files, kTree);
    ASSERT_EQ(reader.Size(), 7u);
    // The tops are the entries whose parent is not in the file, in file order. That includes
    // "cn=lost", because no record gives ou=Gone.
    EXPECT_THAT(Dns(reader, reader.Tops()),
                ElementsAre("dc=example,dc=com", "cn=lost,ou=Gone,dc=example,dc=com", "o=other"));
    EXPECT_THAT(Dns(reader, reader.Children(3)), ElementsAre("ou=People,dc=example,dc=com"));
    EXPECT_THAT(Dns(reader, reader.Children(1)),
                ElementsAre("cn=Bob, ou=People, dc=example, dc=com",
                            "cn=Smith\\, Ann,OU=people,dc=example,dc=com"));
    // The child names its parent with "\2C" while the parent's own record has "\,"; both stand for
    // the same comma.
    EXPECT_THAT(Dns(reader, reader.Children(2)),
                ElementsAre("cn=sub,cn=Smith\\2C Ann,ou=People,dc=example,dc=com"));
    EXPECT_THAT(reader.Children(0), IsEmpty());
    EXPECT_THAT(reader.Parent(0), Optional(1u));
    EXPECT_EQ(reader.Parent(3), std::nullopt);
    EXPECT_EQ(reader.Parent(4), std::nullopt);
}

// An export of a root, five units and users spread over them, the records in the given order;
// every seventh user's DN spelled in upper case.
enum class RecordOrder { ParentsFirst, UsersRoundRobin, ChildrenFirst };
// Not a multiple of 7, so the DNs in upper case, one user in seven, are spread over all units
// instead of falling into the same ones.
constexpr int kUnits = 5;
constexpr int kUsers = 600;

// The DN follows from the number alone, so a test can rebuild it without keeping a list: user 7 is
// "cn=p7,ou=u2,dc=x", or "CN=P7,OU=U2,DC=X" in upper case.
std::string UserDn(int user, bool upper) {
    const std::string unit = std::to_string(user % kUnits);
    return upper ? "CN=P" + std::to_string(user) + ",OU=U" + unit + ",DC=X"
                 : "cn=p" + std::to_string(user) + ",ou=u" + unit + ",dc=x";
}

std::string SpreadTree(RecordOrder order) {
    // Each record brings its own empty line at the end, so the three parts can be put together in
    // either order.
    std::string root = "dn: dc=x\ndc: x\n\n";
    std::string units;
    for (int unit = 0; unit < kUnits; ++unit)
        units += "dn: ou=u" + std::to_string(unit) + ",dc=x\nou: u\n\n";
    std::string users;
    // Round robin: each user under another unit than the one before; otherwise unit by unit.
    for (int pass = 0; pass < (order == RecordOrder::UsersRoundRobin ? 1 : kUnits); ++pass) {
        for (int user = 0; user < kUsers; ++user) {
            // In the unit by unit orders pass 0 takes users 0, 5, 10 and so on, and pass 1 takes
            // 1, 6, 11. The single round robin pass skips nobody. Either way the users of one unit
            // appear in rising order.
            if (order != RecordOrder::UsersRoundRobin && user % kUnits != pass)
                continue;
            users += "dn: " + UserDn(user, user % 7 == 0) + "\ncn: p\n\n";
        }
    }
    // ChildrenFirst puts every parent after all of its children, so no parent is known yet when a
    // child is read.
    return order == RecordOrder::ChildrenFirst ? users + units + root : root + units + users;
}

// The same 606 entries (one root, five units, 600 users) must give the same tree in all three
// orders; only the entry numbers differ, which is why entries are looked up by DN.
TEST(LdifReaderTree, ManyEntriesUnderParentsMetInAnyOrder) {
    LdifFiles files;
    for (RecordOrder order :
         {RecordOrder::ParentsFirst, RecordOrder::UsersRoundRobin, RecordOrder::ChildrenFirst}) {
        // Adds the order's number to each failure below, 0 to 2 as the enum lists them.
        SCOPED_TRACE(static_cast<int>(order));
        LdifReader reader = Accepted(files, SpreadTree(order));
        ASSERT_EQ(reader.Size(), size_t{1 + kUnits + kUsers});
        EXPECT_THAT(Dns(reader, reader.Tops()), ElementsAre("dc=x"));
        std::optional<size_t> root = reader.Find("DC=X");
        ASSERT_TRUE(root);
        EXPECT_EQ(reader.Children(*root).size(), size_t{kUnits});
        for (int unit = 0; unit < kUnits; ++unit) {
            std::optional<size_t> found = reader.Find("ou=U" + std::to_string(unit) + ",dc=X");
            ASSERT_TRUE(found) << unit;
            EXPECT_EQ(reader.Parent(*found), root);
            // In file order, which is the users' order in every export above.
            std::vector<std::string> expected;
            for (int user = unit; user < kUsers; user += kUnits)
                expected.push_back(UserDn(user, user % 7 == 0));
            EXPECT_EQ(Dns(reader, reader.Children(*found)), expected) << unit;
        }
        for (int user = 0; user < kUsers; ++user) {
            // Asks in the case the file does not use: user 7 is written in upper case and looked
            // up in lower case, user 8 the other way round. Dn must still return the spelling of
            // the file.
            std::optional<size_t> found = reader.Find(UserDn(user, user % 7 != 0));
            ASSERT_TRUE(found) << user;
            EXPECT_EQ(reader.Dn(*found), UserDn(user, user % 7 == 0));
            EXPECT_THAT(reader.Children(*found), IsEmpty());
        }
    }
}

// The parent o=p is met after its first child, again after an unrelated entry, and once more
// through its repeated record. Children on all sides of these must end up under the one entry.
TEST(LdifReaderTree, ParentFoundAfterOtherEntriesAndAfterItsRecordGivenAgain) {
    LdifFiles files;
    LdifReader reader = Accepted(files, "dn: cn=a,o=p\ncn: a\n\n"
                                        "dn: o=p\no: p\n\n"
                                        "dn: o=q\no: q\n\n"
                                        "dn: cn=b,o=p\ncn: b\n\n"
                                        "dn: O=P\no: p\n\n" // the same record again
                                        "dn: cn=c,o=p\ncn: c\n\n"
                                        "dn: cn=d,O=P\ncn: d\n");
    // Seven records give six entries. The repeated one takes no number, so "cn=c" is 4 and "cn=d"
    // is 5.
    ASSERT_EQ(reader.Size(), 6u);
    EXPECT_THAT(Dns(reader, reader.Tops()), ElementsAre("o=p", "o=q"));
    EXPECT_THAT(Dns(reader, reader.Children(1)),
                ElementsAre("cn=a,o=p", "cn=b,o=p", "cn=c,o=p", "cn=d,O=P"));
    EXPECT_THAT(reader.Children(2), IsEmpty());
    for (size_t child : {0u, 3u, 4u, 5u})
        EXPECT_THAT(reader.Parent(child), Optional(1u)) << child;
}

TEST(LdifReaderTree, LookupsNormaliseTheDn) {
    LdifFiles files;
    LdifReader reader = Accepted(files, kTree);
    EXPECT_THAT(reader.Find("CN=bob,ou=people,DC=Example,dc=com"), Optional(0u));
    EXPECT_THAT(reader.Find("cn=Smith\\2c Ann, ou=People, dc=example, dc=com"), Optional(2u));
    // An entry below ou=Gone exists, but a DN that is only named as a parent does not become an
    // entry.
    EXPECT_EQ(reader.Find("ou=Gone,dc=example,dc=com"), std::nullopt);
    // Text that is no DN gives no result rather than an error, so callers cannot tell it from a DN
    // that is absent.
    EXPECT_EQ(reader.Find("not a dn"), std::nullopt);
    // Normalising removes the blanks after the commas but keeps the case, so this text alone does
    // not show whether two DNs are equal.
    EXPECT_EQ(reader.NormalizedDn(0), "cn=Bob,ou=People,dc=example,dc=com");
    EXPECT_EQ(reader.DnLine(1), 4u);
    std::optional<std::span<const uint32_t>> children =
        reader.ChildrenOf("ou=People, dc=example,dc=com");
    ASSERT_TRUE(children);
    EXPECT_THAT(Dns(reader, *children), ElementsAre("cn=Bob, ou=People, dc=example, dc=com",
                                                    "cn=Smith\\, Ann,OU=people,dc=example,dc=com"));
    // An unknown DN gives no value at all, which differs from the empty list that Children gives
    // for an entry without children.
    EXPECT_EQ(reader.ChildrenOf("ou=Gone,dc=example,dc=com"), std::nullopt);
}

// An entry needs both a fitting class and definitions. The first has the class but no definitions
// and is passed over; the second has its class in base64, so the value must be decoded before it
// is compared. The third would do as well, but the earlier one wins.
TEST(LdifReaderSubschema, EntryOfSubschemaClassWithDefinitions) {
    LdifFiles files;
    LdifReader reader = Accepted(
        files, "dn: cn=Subschema\nobjectClass: top\nobjectClass: subschema\ncn: Subschema\n\n"
               "dn: cn=schema2\nobjectClass:: c3ViZW50cnk=\n" // subentry
               "attributeTypes: ( 1.2.3 NAME 'x' )\n\n"
               "dn: cn=schema3\nobjectClass: SUBSCHEMA\nobjectClasses: ( 1.2.4 NAME 'y' )\n");
    EXPECT_THAT(reader.SubschemaEntry(), Optional(1u));
    // Definitions alone are not enough: an entry of class person with attributeTypes is not taken
    // for the subschema entry.
    LdifReader none = Accepted(files, "dn: cn=x\nobjectClass: person\nattributeTypes: ( 1.2 )\n");
    EXPECT_EQ(none.SubschemaEntry(), std::nullopt);
}

} // namespace
} // namespace treescan::testing
