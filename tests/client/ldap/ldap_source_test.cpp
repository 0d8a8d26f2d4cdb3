// The entry directory over a live slapd: searches through the source (the file-server list's
// path), names that name nothing, and reading entries again after the walk left them.
#include "client/entries/entry_directory.h"
#include "client/ldap/ldap_source.h"
#include "support/ldap/slapd_server.h"
#include "support/named_case.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace treescan::testing {
namespace {

using client::FilterNode;
using client::ObjectId;
using client::ObjectInfo;
using client::entries::EntryDirectory;
using ::testing::ElementsAreArray;

// Builds the single comparison that the searches here use. The same node goes to StartSearch and
// then to each NextMatch of that search.
FilterNode ClassIs(const std::string& name) {
    return {FilterNode::Kind::Equals, "Object Class", SYN_CLASS_NAME, name, {}};
}

// Runs one slapd for a whole suite but gives each test its own directory. LdapSearch inherits the
// static functions, so the server is started and deleted once for each of the two suites, and both
// keep it in the same pointer.
class LdapSourceTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        SlapdOptions options;
        options.database.ldif = {std::filesystem::path(TREESCAN_SOURCE_DIR) /
                                 "tests/fixtures/ldap/report/basic.ldif"};
        server_ = new SlapdServer(options);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        // Makes libldap ignore its configuration files and environment variables, so the settings
        // of whoever runs the tests cannot change the result. It has to be set before the source
        // is opened.
        setenv("LDAPNOINIT", "1", 1);
        std::string error;
        std::unique_ptr<client::ldap_server::LdapSource> source =
            client::ldap_server::LdapSource::Open(server_->Uri() + "/", error);
        ASSERT_TRUE(source) << error;
        // The directory takes over the source; the local pointer is empty afterwards.
        directory_ = EntryDirectory::Create(std::move(source), error);
        ASSERT_TRUE(directory_) << error;
    }
    // The variable belongs to the whole process and would otherwise reach tests that run later.
    void TearDown() override { unsetenv("LDAPNOINIT"); }

    // The full names of the matches from `from` on (atMost of them), in the server's order.
    std::vector<std::string> Matches(const FilterNode& filter, client::Continuation& from,
                                     size_t atMost = SIZE_MAX) {
        std::vector<std::string> names;
        int32_t examined = 0;
        // The limit is tested before the next match is fetched, so stopping at atMost loses
        // nothing: after a call with 1, the next call with the same continuation begins at the
        // second match.
        while (names.size() < atMost) {
            // Reset on each pass, so a NextMatch that fails without setting it ends the loop
            // instead of repeating the previous match.
            ObjectId match = client::kNoObject;
            // Not a fatal assertion, because those need a function that returns void.
            EXPECT_EQ(directory_->NextMatch(filter, from, match, examined), 0);
            if (match == client::kNoObject)
                break;
            ObjectInfo info;
            EXPECT_EQ(directory_->Info(match, info), 0);
            names.emplace_back(info.fullName);
        }
        return names;
    }

    static SlapdServer* server_;
    std::unique_ptr<EntryDirectory> directory_;
};

SlapdServer* LdapSourceTest::server_ = nullptr;

struct SearchCase : NamedCase {
    const char* base;
    uint32_t scope;
    const char* className;
    std::vector<std::string> expected;
};

// Adds only the parameter interface: the fixture already is a Test, and TestWithParam would bring
// in a second one.
class LdapSearch : public LdapSourceTest, public ::testing::WithParamInterface<SearchCase> {};

// Resolves the dotted base name to an id, starts the search there, and lets the continuation that
// StartSearch fills carry the position through Matches.
TEST_P(LdapSearch, FindsTheMatchingEntries) {
    const SearchCase& row = GetParam();
    ObjectId base = client::kNoObject;
    ASSERT_EQ(directory_->Resolve(row.base, base), 0);
    client::Continuation from;
    FilterNode filter = ClassIs(row.className);
    ASSERT_EQ(directory_->StartSearch(base, row.scope, filter, from), 0);
    EXPECT_THAT(Matches(filter, from), ElementsAreArray(row.expected));
}

// The comparison keeps order, so People must come before Groups in the first row. An empty list
// means the walk finds nothing at its first step. The scope matters as much as the class: the last
// but one row finds the base entry itself.
const SearchCase kSearchCases[] = {
    {{"subtree_of_the_root"},
     "[Root]",
     DS_SEARCH_SUBTREE,
     "organizationalUnit",
     {"ou=People.dc=example.dc=com", "ou=Groups.dc=example.dc=com"}},
    {{"subordinates_of_the_root"},
     "[Root]",
     DS_SEARCH_SUBORDINATES,
     "organization",
     {"dc=example.dc=com"}},
    {{"subtree_of_an_entry"},
     "ou=People.dc=example.dc=com",
     DS_SEARCH_SUBTREE,
     "person",
     {"cn=Bob Smith.ou=People.dc=example.dc=com"}},
    {{"the_entry_itself"},
     "ou=Groups.dc=example.dc=com",
     DS_SEARCH_ENTRY,
     "organizationalUnit",
     {"ou=Groups.dc=example.dc=com"}},
    // The file-server list's search: a class LDAP does not know matches nothing.
    {{"file_servers"}, "[Root]", DS_SEARCH_SUBTREE, "NCP Server", {}},
};

INSTANTIATE_TEST_SUITE_P(Searches, LdapSearch, ::testing::ValuesIn(kSearchCases), CaseName());

// Takes one match of the first search, runs a second search to its end, then resumes the first. If
// the second disturbed the first one's position, the joined list would repeat People or lack
// Groups.
TEST_F(LdapSourceTest, ASearchGoesOnAfterAnotherOneRanInBetween) {
    // Id 0 serves as the root here without a Resolve call.
    ObjectId root = 0;
    FilterNode units = ClassIs("organizationalUnit");
    client::Continuation first;
    ASSERT_EQ(directory_->StartSearch(root, DS_SEARCH_SUBTREE, units, first), 0);
    std::vector<std::string> begun = Matches(units, first, 1);
    FilterNode people = ClassIs("person");
    client::Continuation second;
    ASSERT_EQ(directory_->StartSearch(root, DS_SEARCH_SUBTREE, people, second), 0);
    EXPECT_EQ(Matches(people, second).size(), 1u);
    std::vector<std::string> rest = Matches(units, first);
    begun.insert(begun.end(), rest.begin(), rest.end());
    EXPECT_THAT(begun,
                ElementsAreArray({"ou=People.dc=example.dc=com", "ou=Groups.dc=example.dc=com"}));
}

TEST_F(LdapSourceTest, NamesOfNoEntryResolveToNoObject) {
    for (const char* name : {"ou=Nobody.dc=example.dc=com", "cn=Subschema", "o=Elsewhere"}) {
        // Starts as the root's id, so the check below shows that Resolve wrote kNoObject itself.
        // An unknown name is no error: the status is still 0, and only the id tells.
        ObjectId id = 0;
        EXPECT_EQ(directory_->Resolve(name, id), 0) << name;
        EXPECT_EQ(id, client::kNoObject) << name;
    }
}

// A leaf gives success with an empty page that is also marked as the last, so a caller paging
// through children stops at once.
TEST_F(LdapSourceTest, ChildrenOfALeafAreNone) {
    ObjectId leaf = client::kNoObject;
    ASSERT_EQ(directory_->Resolve("cn=staff.ou=Groups.dc=example.dc=com", leaf), 0);
    client::ChildPage page;
    ASSERT_EQ(directory_->Children(leaf, {}, page), 0);
    EXPECT_TRUE(page.children.empty());
    EXPECT_TRUE(page.last);
}

} // namespace
} // namespace treescan::testing
