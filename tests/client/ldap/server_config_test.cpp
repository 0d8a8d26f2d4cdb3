// What a server's cn=config entries say of it: OpenLDAP's auditlog overlays per database and on
// the frontend, 389's audit log setting, 389's replica entries and the consumers its agreements
// name. The live servers' side is in ldap_report_test.cpp and ds389_replicas_test.cpp.
#include "client/ldap/server_config.h"
#include "support/named_case.h"

#include "platform/client_sdk.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace treescan::testing {
namespace {

using client::entries::Entry;
using client::entries::SourceServer;

constexpr char kServer[] = "ldap://ds1:389";

Entry Database(const std::string& dn, const std::string& suffix) {
    return {dn, {{"objectClass", {"olcDatabaseConfig", "olcMdbConfig"}}, {"olcSuffix", {suffix}}}};
}
// The overlay's DN is the database's DN with one component in front: olcDatabase={1}mdb,cn=config
// gives olcOverlay={0}auditlog,olcDatabase={1}mdb,cn=config. That parent is the entry's only link
// to the database it audits, as it carries no suffix.
Entry Overlay(const std::string& database) {
    return {"olcOverlay={0}auditlog," + database,
            {{"objectClass", {"olcOverlayConfig", "olcAuditlogConfig"}}}};
}
Entry Ds389Config(const std::string& enabled, const std::string& file) {
    return {"cn=config",
            {{"objectClass", {"top", "extensibleObject", "nsslapdConfig"}},
             {"nsslapd-auditlog-logging-enabled", {enabled}},
             {"nsslapd-auditlog", {file}}}};
}

// The server holding dc=a and dc=b as its root DSE names them.
std::vector<SourceServer> Held() {
    // Both calls name the same server, so they fill one SourceServer with two contexts, dc=a at
    // index 0 and dc=b at index 1; the tests below index by that order.
    std::vector<SourceServer> servers;
    client::entries::Hold(servers, kServer, "dc=a", RT_MASTER, true);
    client::entries::Hold(servers, kServer, "dc=b", RT_MASTER, true);
    return servers;
}

struct AuditCase : NamedCase {
    std::vector<Entry> config;
    // An empty optional means the configuration says nothing, which differs from false: in the
    // frontend case no database entry names dc=b, so b stays empty while a is true.
    std::optional<bool> a, b; // what the configuration says of each context
    std::optional<bool> rest; // of the server's root and other contexts
};

// DC=B in the first case must match the held dc=b despite its letter case: b comes out false, not
// empty, because its database is known and has no overlay. The 389 setting is server-wide, so
// those cases set only rest; an empty file name makes it false even with logging switched on.
const AuditCase kAuditCases[] = {
    {{"an_overlay_on_one_database"},
     {Database("olcDatabase={1}mdb,cn=config", "dc=a"),
      Database("olcDatabase={2}mdb,cn=config", "DC=B"), Overlay("olcDatabase={1}mdb,cn=config")},
     true,
     false,
     false},
    {{"an_overlay_on_the_frontend_audits_every_database"},
     {Overlay("olcDatabase={-1}frontend,cn=config"),
      Database("olcDatabase={1}mdb,cn=config", "dc=a")},
     true,
     {},
     true},
    {{"389_logging_on"}, {Ds389Config("on", "/var/log/dirsrv/audit")}, {}, {}, true},
    {{"389_logging_off"}, {Ds389Config("off", "/var/log/dirsrv/audit")}, {}, {}, false},
    {{"389_logging_on_without_a_file"}, {Ds389Config("ON", "")}, {}, {}, false},
    {{"a_configuration_that_says_nothing"}, {}, {}, {}, {}},
};

class AuditSettings : public ::testing::TestWithParam<AuditCase> {};

TEST_P(AuditSettings, AreNotedOnTheServer) {
    const AuditCase& row = GetParam();
    std::vector<SourceServer> servers = Held();
    client::ldap_server::NoteAuditSettings(row.config, kServer, servers);
    // The settings go onto the server already in the list, so none may be added; a wrong size
    // stops the test before it indexes.
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers[0].contexts[0].audited, row.a);
    EXPECT_EQ(servers[0].contexts[1].audited, row.b);
    EXPECT_EQ(servers[0].audited, row.rest);
}

INSTANTIATE_TEST_SUITE_P(Configurations, AuditSettings, ::testing::ValuesIn(kAuditCases),
                         CaseName());

TEST(Ds389ReplicaConfig, ReplicaEntriesAndAgreementsMakeHolders) {
    // The doubled backslash leaves \3D in the DN, the escape for an equals sign inside a
    // component's value. The agreements put their own cn in front of this DN, which makes them
    // children of dc=a's replica entry.
    const std::string replica = "cn=replica,cn=dc\\3Da,cn=mapping tree,cn=config";
    const std::vector<Entry> config = {
        {replica,
         {{"objectClass", {"top", "nsds5Replica"}},
          {"nsDS5ReplicaRoot", {"dc=a"}},
          {"nsDS5ReplicaType", {"3"}}}},
        {"cn=replica,cn=dc\\3Db,cn=mapping tree,cn=config",
         {{"objectClass", {"top", "nsds5Replica"}},
          {"nsDS5ReplicaRoot", {"dc=b"}},
          {"nsDS5ReplicaType", {"2"}}}},
        {"cn=plain," + replica,
         {{"objectClass", {"top", "nsds5ReplicationAgreement"}},
          {"nsDS5ReplicaRoot", {"dc=a"}},
          {"nsDS5ReplicaHost", {"ds2"}},
          {"nsDS5ReplicaPort", {"3899"}},
          {"nsDS5ReplicaTransportInfo", {"LDAP"}}}},
        {"cn=tls," + replica,
         {{"objectClass", {"top", "nsds5ReplicationAgreement"}},
          {"nsDS5ReplicaRoot", {"dc=a"}},
          {"nsDS5ReplicaHost", {"ds3"}},
          {"nsDS5ReplicaTransportInfo", {"SSL"}}}},
        // A port that is no port names no consumer.
        {"cn=bad," + replica,
         {{"objectClass", {"top", "nsds5ReplicationAgreement"}},
          {"nsDS5ReplicaRoot", {"dc=a"}},
          {"nsDS5ReplicaHost", {"ds4"}},
          {"nsDS5ReplicaPort", {"389x"}}}},
    };
    std::vector<SourceServer> servers = Held();
    client::ldap_server::NoteDs389Replicas(config, kServer, servers);

    // The connected server comes first, then ds2 and ds3 in the order of their agreements; ds4
    // drops out over its port 389x.
    ASSERT_EQ(servers.size(), 3u);
    EXPECT_EQ(servers[0].contexts[0].type, RT_MASTER);
    // Held() made dc=b a master, so the replica entry's type 2 is what turned it read-only.
    EXPECT_EQ(servers[0].contexts[1].type, RT_READONLY);
    EXPECT_EQ(servers[1].name, "ldap://ds2:3899");
    // The SSL transport selects ldaps, and 636 is filled in because this agreement gives no port.
    EXPECT_EQ(servers[2].name, "ldaps://ds3:636");
    for (size_t consumer : {1, 2}) {
        ASSERT_EQ(servers[consumer].contexts.size(), 1u);
        EXPECT_EQ(servers[consumer].contexts[0].dn, "dc=a");
        EXPECT_EQ(servers[consumer].contexts[0].type, RT_READONLY);
    }
}

} // namespace
} // namespace treescan::testing
