// Active Directory's sites onto the servers of the partition report: the nTDSDSA objects' naming
// contexts and replica types, read-only DCs, partial replicas, role owners, and the connected DC
// named once, from entries as a DC serves them under CN=Sites.
#include "client/ldap/ad_replica_topology.h"

#include "platform/client_sdk.h"
#include "support/named_case.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace treescan::testing {
namespace {

using client::entries::Entry;
using client::entries::EntryAttribute;
using client::ldap_server::AdSites;
using client::ldap_server::RoleOwner;

constexpr const char* kDomain = "DC=x,DC=test";
constexpr const char* kConfiguration = "CN=Configuration,DC=x,DC=test";
constexpr const char* kSchema = "CN=Schema,CN=Configuration,DC=x,DC=test";
constexpr const char* kOther = "DC=other,DC=x,DC=test";
const std::string kServers = "CN=Servers,CN=Paris,CN=Sites,CN=Configuration,DC=x,DC=test";

std::string ServerDn(const std::string& cn) {
    return "CN=" + cn + "," + kServers;
}

std::string DsaDn(const std::string& cn) {
    return "CN=NTDS Settings," + ServerDn(cn);
}

Entry Server(const std::string& cn, const std::string& host) {
    Entry entry{ServerDn(cn), {{"objectClass", {"top", "server"}}}};
    if (!host.empty())
        entry.attributes.push_back({"dNSHostName", {host}});
    return entry;
}

// An nTDSDSA object of the server cn with the attributes given (objectClass added).
Entry Dsa(const std::string& cn, std::vector<EntryAttribute> attributes,
          std::vector<std::string> classes = {"top", "applicationSettings", "nTDSDSA"}) {
    attributes.insert(attributes.begin(), {"objectClass", std::move(classes)});
    return {DsaDn(cn), std::move(attributes)};
}

// The DC reached over ldaps://127.0.0.5:636 is DC1.
const std::string kConnectedUri = "ldaps://127.0.0.5:636";

// A two-DC domain: DC1 and DC2 both writable for all three contexts.
std::vector<Entry> TwoWritable() {
    const EntryAttribute masters{"msDS-hasMasterNCs", {kDomain, kConfiguration, kSchema}};
    return {Server("DC1", "dc1.x.test"), Dsa("DC1", {masters}), Server("DC2", "dc2.x.test"),
            Dsa("DC2", {masters})};
}

std::vector<Entry> With(std::vector<Entry> entries, std::vector<Entry> more) {
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

struct TopologyCase : NamedCase {
    std::vector<Entry> objects;
    std::vector<RoleOwner> roleOwners;
    // The servers as "name: dn=type; dn=type", one per line, in order (type M, S, R).
    std::string expected;
    std::string connectedDsa = DsaDn("DC1");
    std::string connectedName = kConnectedUri;
};

const TopologyCase kCases[] = {
    {{"role_owner_master_other_writable_dcs_secondary"},
     TwoWritable(),
     {{kDomain, DsaDn("DC1")}, {kSchema, DsaDn("DC1")}},
     // The configuration context's owner is not known: both its holders are masters.
     "ldaps://127.0.0.5:636: DC=x,DC=test=M; CN=Configuration,DC=x,DC=test=M; "
     "CN=Schema,CN=Configuration,DC=x,DC=test=M\n"
     "ldaps://dc2.x.test: DC=x,DC=test=S; CN=Configuration,DC=x,DC=test=M; "
     "CN=Schema,CN=Configuration,DC=x,DC=test=S\n"},
    {{"connected_dc_first_even_when_another_owns_the_role"},
     With({Server("DC0", "dc0.x.test"), Dsa("DC0", {{"msDS-hasMasterNCs", {kDomain}}})},
          TwoWritable()),
     {{kDomain, DsaDn("DC2")}},
     "ldaps://127.0.0.5:636: DC=x,DC=test=S; CN=Configuration,DC=x,DC=test=M; "
     "CN=Schema,CN=Configuration,DC=x,DC=test=M\n"
     "ldaps://dc0.x.test: DC=x,DC=test=S\n"
     "ldaps://dc2.x.test: DC=x,DC=test=M; CN=Configuration,DC=x,DC=test=M; "
     "CN=Schema,CN=Configuration,DC=x,DC=test=M\n"},
    // The role owner names a DSA that holds no writable copy (deleted, or stale): no master
    // would be left, so every writable holder is one.
    {{"role_owner_not_a_holder_leaves_every_holder_master"},
     {Server("DC1", "dc1.x.test"), Dsa("DC1", {{"msDS-hasMasterNCs", {kDomain}}}),
      Server("DC2", "dc2.x.test"), Dsa("DC2", {{"msDS-hasMasterNCs", {kDomain}}})},
     {{kDomain, "CN=NTDS Settings\\0ADEL:1234,CN=Gone,CN=Servers,CN=Paris,CN=Sites,"
                "CN=Configuration,DC=x,DC=test"}},
     "ldaps://127.0.0.5:636: DC=x,DC=test=M\nldaps://dc2.x.test: DC=x,DC=test=M\n"},
    {{"rodc_by_msds_isrodc"},
     {Server("DC1", "dc1.x.test"), Dsa("DC1", {{"msDS-hasMasterNCs", {kDomain}}}),
      Server("RODC", "rodc.x.test"),
      Dsa("RODC",
          {{"msDS-hasFullReplicaNCs", {kDomain, kConfiguration}}, {"msDS-isRODC", {"TRUE"}}})},
     {{kDomain, DsaDn("DC1")}},
     "ldaps://127.0.0.5:636: DC=x,DC=test=M\n"
     "ldaps://rodc.x.test: DC=x,DC=test=R; CN=Configuration,DC=x,DC=test=R\n"},
    // Windows' read-only DCs are of class nTDSDSARO; a master context listed on one is still
    // read-only there.
    {{"rodc_by_class"},
     {Server("DC1", "dc1.x.test"), Dsa("DC1", {{"msDS-hasMasterNCs", {kDomain}}}),
      Server("RODC", "rodc.x.test"),
      Dsa("RODC", {{"msDS-hasMasterNCs", {kDomain}}}, {"top", "nTDSDSA", "nTDSDSARO"})},
     {},
     "ldaps://127.0.0.5:636: DC=x,DC=test=M\nldaps://rodc.x.test: DC=x,DC=test=R\n"},
    // A global catalog holds the other domains' contexts as partial replicas.
    {{"partial_replicas_read_only"},
     {Server("DC1", "dc1.x.test"),
      Dsa("DC1", {{"msDS-hasMasterNCs", {kDomain}}, {"hasPartialReplicaNCs", {kOther}}}),
      Server("DC9", "dc9.other.x.test"), Dsa("DC9", {{"msDS-hasMasterNCs", {kOther}}})},
     {{kDomain, DsaDn("DC1")}, {kOther, DsaDn("DC9")}},
     "ldaps://127.0.0.5:636: DC=x,DC=test=M; DC=other,DC=x,DC=test=R\n"
     "ldaps://dc9.other.x.test: DC=other,DC=x,DC=test=M\n"},
    // Before msDS-hasMasterNCs, hasMasterNCs; when both are there, the newer one (which also
    // names application partitions).
    {{"has_master_ncs_of_older_schemas"},
     {Server("DC1", "dc1.x.test"), Dsa("DC1", {{"hasMasterNCs", {kDomain, kSchema}}}),
      Server("DC2", "dc2.x.test"),
      Dsa("DC2", {{"hasMasterNCs", {kDomain}},
                  {"msDS-hasMasterNCs", {kDomain, "DC=DomainDnsZones,DC=x,DC=test"}}})},
     {},
     "ldaps://127.0.0.5:636: DC=x,DC=test=M; CN=Schema,CN=Configuration,DC=x,DC=test=M\n"
     "ldaps://dc2.x.test: DC=x,DC=test=M; DC=DomainDnsZones,DC=x,DC=test=M\n"},
    // The connected DC is named once, by the URI it was reached by, however its root DSE spells
    // its nTDSDSA's DN; its dNSHostName names nothing.
    {{"connected_dc_named_once"},
     TwoWritable(),
     {},
     "ldaps://127.0.0.5:636: DC=x,DC=test=M; CN=Configuration,DC=x,DC=test=M; "
     "CN=Schema,CN=Configuration,DC=x,DC=test=M\n"
     "ldaps://dc2.x.test: DC=x,DC=test=M; CN=Configuration,DC=x,DC=test=M; "
     "CN=Schema,CN=Configuration,DC=x,DC=test=M\n",
     "cn=ntds settings, cn=dc1,cn=servers,cn=paris,cn=sites,cn=configuration,dc=x,dc=test"},
    // Reached over ldap://, the others are named ldap:// too; a server object without
    // dNSHostName is named by its CN, and one without an nTDSDSA child (no DC) is no server.
    {{"plain_scheme_host_from_the_cn_servers_without_dsa_left_out"},
     {Server("DC1", "dc1.x.test"), Dsa("DC1", {{"msDS-hasMasterNCs", {kDomain}}}),
      Server("DC2", ""), Dsa("DC2", {{"msDS-hasMasterNCs", {kDomain}}}),
      Server("MEMBER", "member.x.test")},
     {},
     "ldap://127.0.0.5:389: DC=x,DC=test=M\nldap://DC2: DC=x,DC=test=M\n",
     DsaDn("DC1"),
     "ldap://127.0.0.5:389"},
};

std::string TypeLetter(uint32_t type) {
    switch (type) {
    case RT_MASTER:
        return "M";
    case RT_SECONDARY:
        return "S";
    case RT_READONLY:
        return "R";
    default:
        return std::to_string(type);
    }
}

std::string Format(const std::vector<client::entries::SourceServer>& servers) {
    std::string text;
    for (const client::entries::SourceServer& server : servers) {
        text += server.name + ":";
        for (size_t i = 0; i < server.contexts.size(); ++i)
            text += (i ? "; " : " ") + server.contexts[i].dn + "=" +
                    TypeLetter(server.contexts[i].type);
        text += "\n";
    }
    return text;
}

class AdReplicaTopologyTest : public ::testing::TestWithParam<TopologyCase> {};

TEST_P(AdReplicaTopologyTest, HoldsEachDcsContextsWithTheirTypes) {
    const TopologyCase& row = GetParam();
    const AdSites sites{row.objects, row.roleOwners, row.connectedDsa, row.connectedName};
    std::vector<client::entries::SourceServer> servers;
    client::ldap_server::HoldAdReplicas(sites, servers);
    EXPECT_EQ(Format(servers), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Sites, AdReplicaTopologyTest, ::testing::ValuesIn(kCases), CaseName());

// What the root DSE already put under the connected DC's URI (its naming contexts as masters)
// takes the types of its nTDSDSA object rather than being listed again.
TEST(AdReplicaTopology, RetypesWhatTheRootDseHeld) {
    std::vector<client::entries::SourceServer> servers;
    client::entries::Hold(servers, kConnectedUri, kDomain, RT_MASTER, true);
    const AdSites sites{TwoWritable(), {{kDomain, DsaDn("DC2")}}, DsaDn("DC1"), kConnectedUri};
    client::ldap_server::HoldAdReplicas(sites, servers);
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers[0].name, kConnectedUri);
    ASSERT_EQ(servers[0].contexts.size(), 3u);
    EXPECT_EQ(servers[0].contexts[0].type, static_cast<uint32_t>(RT_SECONDARY));
}

} // namespace
} // namespace treescan::testing
