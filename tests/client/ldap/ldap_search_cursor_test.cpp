/*
 * Runs searches, listings and single reads through Session against the shared test server and
 * checks the results or the error they leave. Listings come as a SearchCursor, which Drain steps
 * until there is no further page, tallying DNs and page sizes in a Collected that the test then
 * inspects. The paged tests run the same search twice, once bound so that it completes and once
 * unbound so that the server's size limit stops it. Single reads fill a SearchPage directly, with
 * entries and referrals kept apart.
 */
#include "client/ldap/ldap_session.h"
#include "client/ldap/session_test_support.h"
#include "support/named_case.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace treescan::testing {
namespace {

using client::entries::EntryAttribute;
using client::entries::FindAttribute;
using client::entries::SubschemaTexts;
using client::ldap_server::LdapError;
using client::ldap_server::RootDse;
using client::ldap_server::SearchCursor;
using client::ldap_server::SearchPage;
using client::ldap_server::SearchStep;
using client::ldap_server::Session;
using client::ldap_server::SessionSettings;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

Session Anonymous() {
    return OpenOrFail(ServerSettings(SessionServer::Shared().LdapUrl()));
}

// Every entry of the search, counted by DN, and the number of pages.
struct Collected {
    // A count rather than a set, so that an entry delivered twice, for example on two neighbouring
    // pages, shows as 2 instead of vanishing.
    std::map<std::string, int> timesSeen;
    int pages = 0;
    size_t largestPage = 0;
};

// Takes the cursor by value, so a test can pass the result of a search straight in. Returns the
// first step that is not kPage, which lets the caller tell a complete listing from a failed one.
// Whatever was counted before a failure stays in collected.
SearchStep Drain(SearchCursor cursor, Collected& collected, LdapError& error) {
    // The same page object goes into each call of Next. The counts are right only if Next replaces
    // the entries of the step before; leftovers would show up as DNs seen more than once.
    SearchPage page;
    SearchStep step;
    while ((step = cursor.Next(page, error)) == SearchStep::kPage) {
        ++collected.pages;
        collected.largestPage = std::max(collected.largestPage, page.entries.size());
        for (const auto& entry : page.entries)
            ++collected.timesSeen[entry.dn];
    }
    return step;
}

TEST(RootDseTest, NamesTheNamingContextAndTheSubschema) {
    RootDse dse;
    LdapError error;
    ASSERT_TRUE(Anonymous().ReadRootDse(dse, error)) << error.message;
    EXPECT_THAT(dse.namingContexts, ElementsAre(kBase));
    EXPECT_EQ(dse.subschemaSubentry, "cn=Subschema");
}

TEST(SchemaTest, ReadsTheDefinitionTexts) {
    Session session = Anonymous();
    RootDse dse;
    SubschemaTexts schema;
    LdapError error;
    ASSERT_TRUE(session.ReadRootDse(dse, error)) << error.message;
    // The DN read from the root DSE is the input here, so the two reads must stay in this order
    // and the first must have succeeded.
    ASSERT_TRUE(session.ReadSchema(dse.subschemaSubentry, schema, error)) << error.message;
    EXPECT_THAT(schema.attributeTypes, Contains(HasSubstr("NAME ( 'cn' 'commonName' )")));
    EXPECT_THAT(schema.objectClasses, Contains(HasSubstr("NAME 'inetOrgPerson'")));
    EXPECT_THAT(schema.ldapSyntaxes, Contains(HasSubstr("1.3.6.1.4.1.1466.115.121.1.15")));
}

TEST(SchemaTest, MissingSubschemaEntryIsAnErrorNamingTheUrl) {
    SubschemaTexts schema;
    LdapError error;
    EXPECT_FALSE(Anonymous().ReadSchema("cn=nothing here", schema, error));
    EXPECT_EQ(error.code, LDAP_NO_SUCH_OBJECT);
    EXPECT_THAT(error.message, StartsWith(SessionServer::Shared().LdapUrl() + ": "));
}

// ---- Paged listings --------------------------------------------------------------------------

struct PagingCase : NamedCase {
    int pageSize;
    bool paged = false; // paged from the first request rather than first asked for whole
};

// Rows that leave out the last value are not paged from the first request. A page size of
// kLargeCount - 1 leaves one entry over after a full page, so a listing that stopped after its
// first page would lose exactly that entry.
const PagingCase kPagingCases[] = {
    {{"default_page_size"}, client::ldap_server::kDefaultPageSize},
    {{"page_size_not_dividing_the_count"}, 7},
    {{"paged_from_the_first_request"}, client::ldap_server::kDefaultPageSize, true},
    {{"paged_from_the_first_request_one_short"}, kLargeCount - 1, true},
};

class PagedListingTest : public ::testing::TestWithParam<PagingCase> {
  protected:
    // The session is borrowed. Callers pass a temporary, which lives until the end of the full
    // expression and so outlasts the Drain call around it.
    SearchCursor List(const Session& session) const {
        return session.Search({kLarge, client::ldap_server::SearchScope::kOneLevel,
                               "(objectClass=*)", client::entries::kEntryAttributes,
                               GetParam().paged});
    }
};

TEST_P(PagedListingTest, GivesEveryEntryExactlyOnceInPagesOfAtMostThePageSize) {
    // Bound, because the anonymous size limit makes this very listing fail in the next test.
    SessionSettings settings = BoundSettings(SessionServer::Shared().Slapd().RootPassword());
    settings.pageSize = GetParam().pageSize;
    Collected collected;
    LdapError error;
    ASSERT_EQ(Drain(List(OpenOrFail(settings)), collected, error), SearchStep::kEnd)
        << error.message;
    // Must come before the loop, whose operator[] inserts a missing DN with count 0 and so changes
    // the size. The right size plus a count of 1 for each expected DN also rules out unexpected
    // entries.
    ASSERT_EQ(collected.timesSeen.size(), static_cast<size_t>(kLargeCount));
    for (int i = 0; i < kLargeCount; ++i)
        EXPECT_EQ(collected.timesSeen["cn=p" + std::to_string(i) + "," + kLarge], 1) << i;
    EXPECT_LE(collected.largestPage, static_cast<size_t>(GetParam().pageSize));
    // A listing delivered in one piece could pass the DN counts above without any paging having
    // happened.
    EXPECT_GT(collected.pages, 1);
}

// The server lets anonymous users see at most kAnonymousSizeLimit entries of a search.
TEST_P(PagedListingTest, ServerSizeLimitBelowTheCountIsAnError) {
    SessionSettings settings = ServerSettings(SessionServer::Shared().LdapUrl());
    settings.pageSize = GetParam().pageSize;
    Collected collected;
    LdapError error;
    // Pages may have arrived before the limit was hit, so nothing is claimed about collected.
    EXPECT_EQ(Drain(List(OpenOrFail(settings)), collected, error), SearchStep::kFailed);
    EXPECT_EQ(error.code, LDAP_SIZELIMIT_EXCEEDED);
    EXPECT_THAT(error.message, StartsWith(settings.url + ": cannot list \"" + kLarge + "\": "));
    EXPECT_THAT(error.message, HasSubstr("Size limit exceeded"));
}

INSTANTIATE_TEST_SUITE_P(Search, PagedListingTest, ::testing::ValuesIn(kPagingCases), CaseName());

TEST(ListingTest, ReferralObjectIsListedAsAnEntry) {
    Collected collected;
    LdapError error;
    Session session = Anonymous();
    ASSERT_EQ(Drain(session.ListChildren(kBase), collected, error), SearchStep::kEnd)
        << error.message;
    // An entry that was not listed reads as 0 here, so absence and duplication both fail this
    // check.
    EXPECT_EQ(collected.timesSeen["ou=elsewhere,dc=example,dc=com"], 1);
}

TEST(SubtreeSearchTest, GivesTheMatchingEntries) {
    Collected collected;
    LdapError error;
    ASSERT_EQ(Drain(Anonymous().SearchSubtree(kBase, "(jpegPhoto=*)"), collected, error),
              SearchStep::kEnd)
        << error.message;
    // Comparing the whole map also rejects further entries and a second delivery of the same one.
    EXPECT_EQ(collected.timesSeen,
              (std::map<std::string, int>{{"cn=Ann,ou=People,dc=example,dc=com", 1}}));
}

TEST(SubtreeSearchTest, MalformedFilterIsAnError) {
    Collected collected;
    LdapError error;
    // The filter lacks its closing parenthesis. SearchSubtree takes no error argument, so the
    // failure surfaces when Drain first steps the cursor.
    EXPECT_EQ(Drain(Anonymous().SearchSubtree(kBase, "(cn=Ann"), collected, error),
              SearchStep::kFailed);
    EXPECT_EQ(error.code, LDAP_FILTER_ERROR);
}

// ---- Reading one entry -----------------------------------------------------------------------

TEST(ReadEntryTest, KeepsBinaryValuesAndAttributeOptions) {
    SearchPage page;
    LdapError error;
    ASSERT_TRUE(Anonymous().ReadEntry("cn=Ann,ou=People,dc=example,dc=com", page, error))
        << error.message;
    ASSERT_EQ(page.entries.size(), 1u);
    const client::entries::Entry& entry = page.entries[0];
    // Looked up in capitals because LDAP attribute names ignore case.
    const EntryAttribute* photo = FindAttribute(entry, "JPEGPHOTO");
    ASSERT_NE(photo, nullptr);
    // The explicit length of 7 keeps the zero bytes; without it the string would end at the first
    // byte and be empty. The literal is split before "ab" because a and b are hex digits and would
    // otherwise be read as part of the \x02 escape.
    EXPECT_THAT(photo->values, ElementsAre(std::string("\x00\x01\xff\x00\x02"
                                                       "ab",
                                                       7)));
    const EntryAttribute* german = FindAttribute(entry, "cn;lang-de");
    ASSERT_NE(german, nullptr);
    EXPECT_THAT(german->values, ElementsAre("Anna"));
    // This and the next are operational attributes, which an LDAP server returns only when asked
    // for, so finding them shows that ReadEntry requests them.
    EXPECT_NE(FindAttribute(entry, "modifyTimestamp"), nullptr);
    EXPECT_NE(FindAttribute(entry, "structuralObjectClass"), nullptr);
}

TEST(ReadEntryTest, EntryBeyondAReferralGivesTheReferralUrl) {
    SearchPage page;
    LdapError error;
    // A referral counts as a successful read with no entry, so callers must look at page.referrals
    // before taking an empty page for a missing entry.
    ASSERT_TRUE(Anonymous().ReadEntry("cn=x,ou=elsewhere,dc=example,dc=com", page, error))
        << error.message;
    EXPECT_TRUE(page.entries.empty());
    EXPECT_THAT(page.referrals, ElementsAre(StartsWith("ldap://other.example.test:389/"
                                                       "cn=x,ou=elsewhere,dc=example,dc=com")));
}

TEST(ReadEntryTest, MissingEntryIsNoSuchObject) {
    SearchPage page;
    LdapError error;
    // Unlike the referral case above, a DN that does not exist makes the read itself fail.
    EXPECT_FALSE(Anonymous().ReadEntry("cn=nobody,dc=example,dc=com", page, error));
    EXPECT_EQ(error.code, LDAP_NO_SUCH_OBJECT);
    EXPECT_THAT(error.message, HasSubstr("cannot read \"cn=nobody,dc=example,dc=com\": No such "
                                         "object"));
}

} // namespace
} // namespace treescan::testing
