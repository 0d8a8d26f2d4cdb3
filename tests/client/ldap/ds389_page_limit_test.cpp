// 389 Directory Server applies its size limit to each page of a paged search: with the limit at
// 100, a page of 500 ends with sizeLimitExceeded after 100 entries. The listing is read again
// with pages below that, so a container of 2,000 children is listed whole, each child once.
#include "client/entries/sorted_children.h"
#include "client/ldap/ldap_source.h"
#include "support/ldap/ds389_server.h"
#include "support/tool_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace treescan::testing {
namespace {

using ::testing::IsEmpty;

constexpr char kStaff[] = "ou=staff,dc=example,dc=com";
constexpr char kReader[] = "uid=pagereader,dc=example,dc=com";
constexpr char kReaderPassword[] = "reader-Secret-1";

TEST(Ds389PageLimit, AContainerOverTheLimitOfEachPageIsListedWhole) {
    if (std::optional<std::string> why = Ds389Server::Unavailable())
        GTEST_SKIP() << why->c_str();
    Ds389Server server;
    const std::string bind = " -H " + server.Uri() + " -D '" + server.RootDn() + "' -y " +
                             server.PasswordFile().string();
    // The limit, and an identity it applies to (the Directory Manager has none) that may read
    // every entry.
    const std::string changed = CommandOutput(
        "printf 'dn: cn=config\\nchangetype: modify\\nreplace: nsslapd-sizelimit\\n"
        "nsslapd-sizelimit: 100\\n\\ndn: " +
        std::string(kReader) +
        "\\nchangetype: add\\nobjectClass: top\\nobjectClass: person\\n"
        "objectClass: inetOrgPerson\\nuid: pagereader\\ncn: pagereader\\nsn: reader\\n"
        "userPassword: " +
        kReaderPassword +
        "\\n\\ndn: dc=example,dc=com\\nchangetype: modify\\nadd: aci\\naci: "
        "(targetattr=\"*\")(version 3.0; acl \"the page reader\"; allow (read, search, "
        "compare)(userdn=\"ldap:///" +
        kReader + "\");)\\n' | LDAPNOINIT=1 ldapmodify -x" + bind + " 2>&1; echo \"exit $?\"");
    ASSERT_NE(changed.find("exit 0"), std::string::npos) << changed;
    const std::string asReader = " -H " + server.Uri() + " -D " + kReader + " -w " +
                                 kReaderPassword + " -b " + kStaff + " -s one";
    // The fault: a page of 500 ends after 100 entries; pages of 99 read them all.
    const std::string cut = CommandOutput("LDAPNOINIT=1 ldapsearch -x -LLL" + asReader +
                                          " -E pr=500/noprompt 1.1 2>&1");
    ASSERT_NE(cut.find("Size limit exceeded"), std::string::npos) << cut.substr(0, 300);
    const std::string listed =
        CommandOutput("LDAPNOINIT=1 ldapsearch -x -LLL" + asReader +
                      " -E pr=99/noprompt '(|(objectClass=*)(objectClass=ldapSubEntry))' 1.1");
    size_t expected = 0;
    for (size_t at = listed.find("dn: "); at != std::string::npos; at = listed.find("dn: ", at + 1))
        ++expected;
    ASSERT_GT(expected, 1000u) << listed.substr(0, 500);

    setenv("LDAPNOINIT", "1", 1);
    client::ldap_server::SessionSettings settings;
    settings.url = server.Uri() + "/dc=example,dc=com";
    settings.pageSize = 500;
    settings.bindDn = kReader;
    settings.passwordFile = (server.Directory() / "reader-password").string();
    std::ofstream(settings.passwordFile) << kReaderPassword << "\n";
    chmod(settings.passwordFile.c_str(), 0600);
    std::string error;
    auto source = client::ldap_server::LdapSource::Open(std::move(settings), error);
    ASSERT_TRUE(source) << error;
    std::unique_ptr<client::entries::EntryCursor> listing;
    ASSERT_EQ(source->ListChildren(kStaff, listing), 0);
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
    unsetenv("LDAPNOINIT");
    EXPECT_EQ(dns.size(), expected);
    EXPECT_EQ(std::set<std::string>(dns.begin(), dns.end()).size(), dns.size());
    EXPECT_THAT(source->Omissions().All(), IsEmpty());
}

} // namespace
} // namespace treescan::testing
