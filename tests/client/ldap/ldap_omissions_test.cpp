// What a listing of a live slapd leaves out, and what it no longer leaves out: a container over
// the size limit of the identity (recorded; a bound identity without the limit lists it all), a
// server killed in the middle of a listing and started again (the listing resumes, nothing twice,
// nothing missed), a server killed for good (every container not listed recorded, fast), and a
// stopped server (bounded by the timeouts, recorded).
#include "client/entries/entry_directory.h"
#include "client/entries/sorted_children.h"
#include "client/ldap/ldap_source.h"
#include "scratch_dir.h"
#include "support/ldap/slapd_server.h"
#include "support/named_case.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <set>
#include <span>
#include <utility>

namespace treescan::testing {
namespace {

using client::ObjectId;
using client::entries::EntryDirectory;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kChildren = 1200;
constexpr char kReader[] = "cn=reader,dc=example,dc=com";
constexpr char kReaderPassword[] = "reader-secret";

// A naming context with ou=Many (kChildren entries), ou=Few (2) and a reader to bind as.
std::filesystem::path WriteTree(const ScratchDir& scratch) {
    std::filesystem::path path = scratch.Path("tree.ldif");
    std::ofstream ldif(path);
    ldif << "dn: dc=example,dc=com\nobjectClass: dcObject\nobjectClass: organization\n"
            "dc: example\no: Example\n\n"
         << "dn: " << kReader << "\nobjectClass: person\ncn: reader\nsn: reader\n"
         << "userPassword: " << kReaderPassword << "\n\n";
    for (const char* container : {"Many", "Few"})
        ldif << "dn: ou=" << container << ",dc=example,dc=com\nobjectClass: organizationalUnit\n"
             << "ou: " << container << "\n\n";
    for (int i = 0; i < kChildren; ++i)
        ldif << "dn: cn=d" << i << ",ou=Many,dc=example,dc=com\nobjectClass: device\ncn: d" << i
             << "\n\n";
    for (int i = 0; i < 2; ++i)
        ldif << "dn: cn=f" << i << ",ou=Few,dc=example,dc=com\nobjectClass: device\ncn: f" << i
             << "\n\n";
    return path;
}

// "place | reason | count" of each omission, so that a failure shows them.
std::vector<std::string> Described(std::span<const client::Omission> omissions) {
    std::vector<std::string> lines;
    for (const client::Omission& omission : omissions)
        lines.push_back(omission.place + " | " + omission.reason + " | " +
                        std::to_string(omission.count));
    return lines;
}

class LdapOmissions : public ::testing::Test {
  protected:
    void SetUp() override { setenv("LDAPNOINIT", "1", 1); }
    void TearDown() override { unsetenv("LDAPNOINIT"); }

    void StartServer(int sizeLimit) {
        SlapdOptions options;
        options.database.ldif = {WriteTree(scratch_)};
        options.database.config = {"limits dn.exact=\"" + std::string(kReader) +
                                   "\" size=unlimited"};
        options.sizeLimit = sizeLimit;
        server_ = std::make_unique<SlapdServer>(options);
    }

    // The directory over the server, bound as the reader when asked, pageSize entries a page.
    void Open(bool bound, int pageSize, std::chrono::seconds timeout = std::chrono::seconds(0)) {
        client::ldap_server::SessionSettings settings;
        settings.url = server_->Uri() + "/dc=example,dc=com";
        settings.pageSize = pageSize;
        settings.operationTimeout = timeout;
        settings.networkTimeout = timeout;
        if (bound) {
            settings.bindDn = kReader;
            settings.passwordFile = scratch_.Path("password");
            std::ofstream(settings.passwordFile) << kReaderPassword << "\n";
            chmod(settings.passwordFile.c_str(), 0600);
        }
        std::string error;
        auto source = client::ldap_server::LdapSource::Open(std::move(settings), error);
        ASSERT_TRUE(source) << error;
        source_ = source.get();
        directory_ = EntryDirectory::Create(std::move(source), error);
        ASSERT_TRUE(directory_) << error;
    }

    // Lists the children of name page by page, calling between after the first page; their
    // full names.
    std::vector<std::string> List(const std::string& name,
                                  const std::function<void()>& between = {}) {
        ObjectId parent = client::kNoObject;
        EXPECT_EQ(directory_->Resolve(name, parent), 0);
        std::vector<std::string> names;
        client::Continuation from;
        for (bool first = true;; first = false) {
            client::ChildPage page;
            if (directory_->Children(parent, from, page) != 0)
                break;
            for (ObjectId child : page.children) {
                client::ObjectInfo info;
                EXPECT_EQ(directory_->Info(child, info), 0);
                names.emplace_back(info.fullName);
            }
            if (first && between)
                between();
            if (page.last)
                break;
            from = page.next;
        }
        return names;
    }

    // Lists the children of dn as the source reads them, page by page, calling between after
    // the first page (the directory reads a whole listing before it serves its first page);
    // their DNs.
    // The children of dn as the directory reads the source's listing (sorted, each once), with
    // between called after the listing's first page came from the source.
    std::vector<std::string> ListFromSource(const std::string& dn,
                                            const std::function<void()>& between) {
        // Calls between after the first page it forwards.
        class AfterFirstPage final : public client::entries::EntryCursor {
          public:
            AfterFirstPage(std::unique_ptr<EntryCursor> listing, std::function<void()> between)
                : listing_(std::move(listing)), between_(std::move(between)) {}
            DSCCODE Next(std::vector<client::entries::Entry>& page, bool& done) override {
                DSCCODE code = listing_->Next(page, done);
                if (std::exchange(first_, false))
                    between_();
                return code;
            }
            bool Short() const override { return listing_->Short(); }

          private:
            std::unique_ptr<EntryCursor> listing_;
            std::function<void()> between_;
            bool first_ = true;
        };
        std::vector<std::string> dns;
        std::unique_ptr<client::entries::EntryCursor> listing;
        if (source_->ListChildren(dn, listing) != 0)
            return dns;
        client::entries::SortedChildren cursor(
            std::make_unique<AfterFirstPage>(std::move(listing), between),
            [](const client::entries::Entry& entry) { return entry.dn; }, nullptr);
        std::vector<client::entries::Entry> page;
        for (bool done = false; !done;) {
            if (cursor.Next(page, done) != 0)
                break;
            for (const client::entries::Entry& entry : page)
                dns.push_back(entry.dn);
        }
        return dns;
    }

    static size_t Distinct(const std::vector<std::string>& names) {
        return std::set<std::string>(names.begin(), names.end()).size();
    }

    ScratchDir scratch_;
    std::unique_ptr<SlapdServer> server_;
    std::unique_ptr<EntryDirectory> directory_;
    client::ldap_server::LdapSource* source_ = nullptr; // the directory's
};

// The same container of kChildren under a size limit of 500, listed by two identities.
struct LimitCase : NamedCase {
    bool bound;
    size_t listed;
    std::vector<std::string> omissions; // Described()
};

class LdapSizeLimit : public LdapOmissions, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(LdapSizeLimit, AContainerOverTheLimitIsListedUpToItAndRecorded) {
    StartServer(500);
    Open(GetParam().bound, 500);
    std::vector<std::string> names = List("ou=Many.dc=example.dc=com");
    EXPECT_EQ(names.size(), GetParam().listed);
    EXPECT_EQ(Distinct(names), GetParam().listed);
    EXPECT_EQ(List("ou=Few.dc=example.dc=com").size(), 2u); // the walk goes on
    EXPECT_EQ(Described(directory_->Omissions()), GetParam().omissions);
}

const LimitCase kLimitCases[] = {
    {{"anonymous_stops_at_the_limit"},
     false,
     500,
     {"ou=Many.dc=example.dc=com | listing stopped after 500 entries: the server's size limit "
      "for this identity (Size limit exceeded) | 0"}},
    {{"an_identity_without_the_limit_lists_all"}, true, kChildren, {}},
};

INSTANTIATE_TEST_SUITE_P(Limits, LdapSizeLimit, ::testing::ValuesIn(kLimitCases), CaseName());

TEST_F(LdapOmissions, AListingResumesAfterTheServerWasKilledAndStartedAgain) {
    StartServer(0);
    Open(true, 100); // an identity without slapd's default limit of 500
    std::vector<std::string> names =
        ListFromSource("ou=Many,dc=example,dc=com", [&] { server_->Restart(); });
    EXPECT_EQ(names.size(), static_cast<size_t>(kChildren));
    EXPECT_EQ(Distinct(names), static_cast<size_t>(kChildren));
    EXPECT_THAT(Described(directory_->Omissions()), IsEmpty());
}

// A server that goes away for good, by a kill or by a stop: the listing ends with what it
// served, and every container listed after it is recorded without a wait of its own.
struct GoneCase : NamedCase {
    bool stopped;      // SIGSTOP rather than SIGKILL
    const char* cause; // of the listing the server went away in
};

class LdapServerGone : public LdapOmissions, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(LdapServerGone, EveryContainerNotListedIsRecorded) {
    StartServer(0);
    Open(true, 100, std::chrono::seconds(1)); // no size limit to meet before the server goes
    ASSERT_EQ(List("dc=example.dc=com").size(), 3u);
    std::vector<std::string> names = ListFromSource("ou=Many,dc=example,dc=com", [&] {
        if (GetParam().stopped)
            server_->Pause();
        else
            server_->Kill();
    });
    // The first page, and what came of the next one before the server went.
    EXPECT_GE(names.size(), 100u);
    EXPECT_LT(names.size(), static_cast<size_t>(kChildren));
    EXPECT_EQ(Distinct(names), names.size());
    EXPECT_THAT(List("ou=Few.dc=example.dc=com"), IsEmpty());
    const std::string cause = GetParam().cause;
    // In the order of their places.
    EXPECT_THAT(Described(directory_->Omissions()),
                ElementsAre(
                    // Once the session is down, later listings are not sent at all.
                    "ou=Few.dc=example.dc=com | listing stopped after 0 entries: the server "
                    "cannot be reached (Can't contact LDAP server) | 0",
                    "ou=Many.dc=example.dc=com | listing stopped after " +
                        std::to_string(names.size()) + " entries: " + cause + " | 0"));
    server_->Resume();
}

const GoneCase kGoneCases[] = {
    {{"killed"}, false, "the server cannot be reached (Can't contact LDAP server)"},
    {{"stopped"}, true, "the server cannot be reached (Timed out)"},
};

INSTANTIATE_TEST_SUITE_P(Servers, LdapServerGone, ::testing::ValuesIn(kGoneCases), CaseName());

} // namespace
} // namespace treescan::testing
