// Servers that fail or misbehave: each must give a clear error or a sound listing, and never
// hold the program for ever, send the password where the user did not, or loop.
#include "client/entries/sorted_children.h"
#include "client/ldap/cutting_proxy.h"
#include "client/ldap/ldap_session.h"
#include "client/ldap/ldap_source.h"
#include "client/ldap/scratch_dir.h"
#include "client/ldap/session_test_support.h"
#include "support/ldap/fake_ldap_server.h"
#include "support/ldap/slapd_server.h"
#include "support/named_case.h"
#include "support/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

namespace treescan::testing {
namespace {

using client::ldap_server::LdapError;
using client::ldap_server::LdapSource;
using client::ldap_server::SearchPage;
using client::ldap_server::SearchStep;
using client::ldap_server::Session;
using client::ldap_server::SessionSettings;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The operation timeout of the runs below; a run killed at 60 s (RunTreescan) is a hang.
const std::map<std::string, std::string> kShortTimeouts = {{"LDAPTIMEOUT", "2"},
                                                           {"LDAPNETWORK_TIMEOUT", "2"}};

int PortOf(const std::string& uri) {
    return std::stoi(uri.substr(uri.rfind(':') + 1));
}

// Where the frozen relay stops: past the TLS handshake and the root DSE, inside the schema
// (about 63 KB).
constexpr size_t kFreezeAfterBytes = 20000;

// ---- Answers that stop or crawl: every wait is bounded ----------------------------------------

// A server and what the run sees of it: the DS_DIRECTORY value and settings.
struct Stalling {
    std::unique_ptr<FakeLdapServer> fake;
    std::unique_ptr<CuttingProxy> proxy;
    std::string directory;
    std::map<std::string, std::string> env;
};

struct StallCase : NamedCase {
    std::function<Stalling()> make;
    const char* reason; // on standard error
};

Stalling Fake(FakeOptions options) {
    Stalling world;
    world.fake = std::make_unique<FakeLdapServer>(std::move(options));
    world.directory = world.fake->Uri() + "/dc=fake";
    return world;
}

// The shared TLS server behind a relay that freezes inside the schema's answer.
Stalling FrozenTls(bool startTls) {
    const SlapdServer& slapd = SessionServer::Shared().Slapd();
    Stalling world;
    world.proxy = std::make_unique<CuttingProxy>(PortOf(startTls ? slapd.Uri() : slapd.LdapsUri()),
                                                 kFreezeAfterBytes, Cut::kFreeze);
    world.directory = std::string(startTls ? "ldap" : "ldaps") +
                      "://127.0.0.1:" + std::to_string(world.proxy->Port()) + "/" + kBase;
    world.env = {{"LDAPTLS_CACERT", SessionServer::Shared().CaCertFile()}};
    if (startTls)
        world.env["DS_STARTTLS"] = "yes";
    return world;
}

const StallCase kStallCases[] = {
    {{"ldap_stops_mid_message"},
     [] { return Fake({.mode = FakeMode::kStall}); },
     "cannot read \"\": no answer within 2 s"},
    {{"ldapi_stops_mid_message"},
     [] { return Fake({.mode = FakeMode::kStall, .unixSocket = true}); },
     "cannot read \"\": no answer within 2 s"},
    {{"ldaps_stops_mid_message"},
     [] { return FrozenTls(false); },
     "cannot read \"cn=Subschema\": no answer within 2 s"},
    {{"starttls_stops_mid_message"},
     [] { return FrozenTls(true); },
     "cannot read \"cn=Subschema\": no answer within 2 s"},
    {{"drips_slower_than_the_timeout"},
     [] { return Fake({.mode = FakeMode::kDrip, .dripDelay = std::chrono::milliseconds(100)}); },
     "cannot read \"\": no answer within 2 s"},
    {{"sends_garbage"}, [] { return Fake({.mode = FakeMode::kGarbage}); }, "cannot read \"\": "},
};

class StallTest : public ::testing::TestWithParam<StallCase> {};

TEST_P(StallTest, RunEndsWithOneLineNamingTheStep) {
    const StallCase& row = GetParam();
    Stalling world = row.make();
    const std::string home = MakeTempDir();
    std::map<std::string, std::string> env = kShortTimeouts;
    env.insert(world.env.begin(), world.env.end());
    env["HOME"] = home;
    env["DS_DIRECTORY"] = world.directory;
    ToolResult run = RunTreescan("C", env);
    std::filesystem::remove_all(home);
    EXPECT_EQ(run.exitCode, 1) << run.errors; // killed at 60 s: 137
    EXPECT_THAT(run.errors, HasSubstr(world.directory + ": " + row.reason));
    EXPECT_EQ(Occurrences(run.errors, "\n"), 1u) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(Hostile, StallTest, ::testing::ValuesIn(kStallCases), CaseName());

// ---- Referrals: the password goes only where the user's URL sends it, as well protected ------

enum class Origin { kLdap, kLdaps, kStartTls };

struct ReferralCase : NamedCase {
    Origin origin;
    bool targetOnUnixSocket;
    // What the referral's server sees.
    bool startTlsAsked;
    bool passwordSent;
    bool connected;
    const char* address = "127.0.0.1";   // where the referral's server listens
    const char* referralHosts = nullptr; // DS_REFERRAL_HOSTS
};

const ReferralCase kReferralCases[] = {
    // Same protection as the user's URL: followed with the user's bind.
    {{"plain_to_plain"}, Origin::kLdap, false, false, true, true},
    // TLS is kept: the plain server is asked for StartTLS, refuses, and gets no bind.
    {{"ldaps_to_plain"}, Origin::kLdaps, false, true, false, true},
    {{"starttls_to_plain"}, Origin::kStartTls, false, true, false, true},
    // A socket that is not the directory URL's own may be anyone's: not even connected to.
    {{"plain_to_other_socket"}, Origin::kLdap, true, false, false, false},
    {{"ldaps_to_other_socket"}, Origin::kLdaps, true, false, false, false},
    // Another host gets the bind only when the user names it; else the session is anonymous.
    {{"plain_to_other_host"}, Origin::kLdap, false, false, false, true, "127.0.0.2"},
    {{"plain_to_other_host_named"},
     Origin::kLdap,
     false,
     false,
     true,
     true,
     "127.0.0.2",
     "127.0.0.3, 127.0.0.2"},
    {{"plain_to_any_host"}, Origin::kLdap, false, false, true, true, "127.0.0.2", "*"},
    {{"plain_to_other_host_not_named"},
     Origin::kLdap,
     false,
     false,
     false,
     true,
     "127.0.0.2",
     "127.0.0.3"},
    {{"ldaps_to_other_host"}, Origin::kLdaps, false, true, false, true, "127.0.0.2"},
};

class ReferralTest : public ::testing::TestWithParam<ReferralCase> {
  protected:
    static void SetUpTestSuite() {
        scratch_ = new ScratchDir();
        MakeCertificate(scratch_->Root());
    }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }
    static ScratchDir* scratch_;
};

ScratchDir* ReferralTest::scratch_ = nullptr;

TEST_P(ReferralTest, BindGoesOnlyWhereTheUserChoseAndAsProtected) {
    const ReferralCase& row = GetParam();
    FakeLdapServer target({.unixSocket = row.targetOnUnixSocket, .address = row.address});
    const std::filesystem::path& dir = scratch_->Root();
    const std::filesystem::path referral = dir / "referral.ldif";
    std::ofstream(referral) << "dn: ou=Remote,dc=example,dc=com\nobjectClass: referral\n"
                               "objectClass: extensibleObject\nou: Remote\nref: "
                            << target.Uri() << "/dc=fake\n";
    SlapdOptions options;
    options.database.ldif = {std::filesystem::path(TREESCAN_SOURCE_DIR) /
                                 "tests/fixtures/ldap/report/basic.ldif",
                             referral};
    options.tls = SlapdTls{dir / "server.crt", dir / "server.key", {}};
    SlapdServer slapd(options);

    const std::string home = MakeTempDir();
    const std::string password = home + "/password";
    std::ofstream(password) << slapd.RootPassword() << "\n";
    std::filesystem::permissions(password, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_write);
    std::map<std::string, std::string> env = kShortTimeouts;
    env["HOME"] = home;
    env["LDAPBINDDN"] = slapd.RootDn();
    env["DS_PASSWORD_FILE"] = password;
    env["LDAPTLS_CACERT"] = (dir / "server.crt").string();
    env["DS_DIRECTORY"] = (row.origin == Origin::kLdaps ? slapd.LdapsUri() : slapd.Uri()) + "/";
    if (row.origin == Origin::kStartTls)
        env["DS_STARTTLS"] = "yes";
    if (row.referralHosts)
        env["DS_REFERRAL_HOSTS"] = row.referralHosts;
    ToolResult run = RunTreescan("1\n[Root]\nC", env);
    std::filesystem::remove_all(home);
    ASSERT_NE(run.exitCode, 137) << "killed: the run hung";

    EXPECT_EQ(target.Connections() > 0, row.connected);
    EXPECT_EQ(target.StartTlsRequests() > 0, row.startTlsAsked);
    EXPECT_EQ(target.TlsHellos(), 0);
    bool passwordSent = false;
    for (const SeenBind& bind : target.Binds())
        passwordSent = passwordSent || bind.password;
    EXPECT_EQ(passwordSent, row.passwordSent);
    for (const SeenBind& bind : target.Binds())
        EXPECT_EQ(bind.dn, slapd.RootDn()); // the user's bind, on each session opened there
}

INSTANTIATE_TEST_SUITE_P(Hostile, ReferralTest, ::testing::ValuesIn(kReferralCases), CaseName());

// ---- Servers that repeat themselves or stray: the listing ends and holds each child once -----

struct ListingCase : NamedCase {
    FakeOptions options;
};

const ListingCase kListingCases[] = {
    {{"plain"}, {}},
    {{"answers_a_byte_at_a_time"},
     {.mode = FakeMode::kDrip, .dripDelay = std::chrono::milliseconds(1)}},
    {{"lists_each_child_four_times"}, {.mode = FakeMode::kDuplicateChildren}},
    {{"lists_an_entry_outside_the_base"}, {.mode = FakeMode::kOutsideBase}},
    {{"repeats_its_paging_cookie"}, {.mode = FakeMode::kSameCookie}},
    {{"refers_to_its_own_base"}, {.mode = FakeMode::kReferenceToItself}},
};

class ListingTest : public ::testing::TestWithParam<ListingCase> {
  protected:
    void SetUp() override { setenv("LDAPNOINIT", "1", 1); }
    void TearDown() override { unsetenv("LDAPNOINIT"); }
};

TEST_P(ListingTest, ListsEachChildOnce) {
    FakeLdapServer fake(GetParam().options);
    std::string error;
    std::unique_ptr<LdapSource> source = LdapSource::Open(fake.Uri() + "/dc=fake", error);
    ASSERT_TRUE(source) << error;
    std::unique_ptr<client::entries::EntryCursor> listing;
    ASSERT_EQ(source->ListChildren("dc=fake", listing), 0);
    // As the entry directory reads a listing: sorted, each child once.
    client::entries::SortedChildren cursor(
        std::move(listing), [](const client::entries::Entry& entry) { return entry.dn; }, nullptr);
    std::vector<std::string> dns;
    std::vector<client::entries::Entry> page;
    for (bool done = false; !done;) {
        ASSERT_EQ(cursor.Next(page, done), 0);
        for (const client::entries::Entry& entry : page)
            dns.push_back(entry.dn);
    }
    EXPECT_THAT(dns, ElementsAre("ou=a,dc=fake", "ou=b,dc=fake"));
    EXPECT_EQ(cursor.Count(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Hostile, ListingTest, ::testing::ValuesIn(kListingCases), CaseName());

// Values handed out in ranges (Active Directory past MaxValRange) are read range by range and
// served as the one attribute they belong to, in their order.
class RangedValuesTest : public ::testing::Test {
  protected:
    void SetUp() override { setenv("LDAPNOINIT", "1", 1); }
    void TearDown() override { unsetenv("LDAPNOINIT"); }
};

TEST_F(RangedValuesTest, ValuesInRangesComeAsOneAttribute) {
    FakeLdapServer fake({.mode = FakeMode::kRangedValues});
    std::string error;
    std::unique_ptr<LdapSource> source = LdapSource::Open(fake.Uri() + "/dc=fake", error);
    ASSERT_TRUE(source) << error;
    std::unique_ptr<client::entries::EntryCursor> cursor;
    ASSERT_EQ(source->ListChildren("dc=fake", cursor), 0);
    std::vector<client::entries::Entry> page;
    std::vector<client::entries::Entry> listed;
    for (bool done = false; !done;) {
        ASSERT_EQ(cursor->Next(page, done), 0);
        listed.insert(listed.end(), page.begin(), page.end());
    }
    ASSERT_EQ(listed.size(), 2u);
    for (const client::entries::Entry& entry : listed) {
        const client::entries::EntryAttribute* member =
            client::entries::FindAttribute(entry, "member");
        ASSERT_NE(member, nullptr) << entry.dn;
        EXPECT_THAT(member->values, ElementsAre("cn=m0,dc=fake", "cn=m1,dc=fake", "cn=m2,dc=fake",
                                                "cn=m3,dc=fake", "cn=m4,dc=fake"));
    }
    EXPECT_TRUE(source->Omissions().All().empty());
}

// The first page of a listing of dc=fake on a fake server in mode, pageSize entries a page.
struct FirstPage {
    SearchStep step = SearchStep::kFailed;
    SearchPage page;
    LdapError failed;
};
FirstPage FirstPageOfListing(FakeMode mode, int pageSize) {
    FakeLdapServer fake({.mode = mode});
    SessionSettings settings;
    settings.url = fake.Uri() + "/dc=fake";
    settings.pageSize = pageSize;
    std::string error;
    std::optional<Session> session = Session::Open(settings, error);
    FirstPage first;
    EXPECT_TRUE(session) << error;
    if (!session)
        return first;
    auto cursor = session->ListChildren("dc=fake");
    first.step = cursor.Next(first.page, first.failed);
    return first;
}

// A server that ignores the size limit and the page size: the page is stopped, with the reason.
TEST(EndlessPageTest, FailsTheListingBeyondTenPages) {
    const FirstPage first = FirstPageOfListing(FakeMode::kEndlessPage, 50);
    EXPECT_EQ(first.step, SearchStep::kFailed);
    EXPECT_EQ(first.failed.code, LDAP_ADMINLIMIT_EXCEEDED);
    EXPECT_THAT(first.failed.message,
                HasSubstr("cannot list \"dc=fake\": the server sent more than 500 "
                          "entries in one page of 50"));
    EXPECT_THAT(first.page.entries, IsEmpty());
}

// A server that sends one entry larger than any message is taken: the listing fails, the
// message is never held whole.
TEST(HugeEntryTest, AMessageOverTheLimitFailsTheListing) {
    const FirstPage first =
        FirstPageOfListing(FakeMode::kHugeEntry, client::ldap_server::kDefaultPageSize);
    EXPECT_EQ(first.step, SearchStep::kFailed);
    EXPECT_THAT(first.page.entries, IsEmpty());
    EXPECT_THAT(first.failed.message, HasSubstr("dc=fake")) << first.failed.message;
}

} // namespace
} // namespace treescan::testing
