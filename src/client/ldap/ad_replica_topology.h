// Active Directory's domain controllers and what each holds, from what the connected DC
// publishes of its forest: the server objects under CN=Sites of the configuration naming
// context (dNSHostName) and their nTDSDSA children (the naming contexts the DC holds), and the
// operations master of each naming context (fSMORoleOwner).
//
// Replica types, AD being multi-master:
//  - a writable context (msDS-hasMasterNCs, else hasMasterNCs): RT_MASTER on the DC that holds
//    its operations master role (the configuration context: the domain naming master of
//    CN=Partitions), RT_SECONDARY on the other writable DCs; RT_MASTER on every writable DC
//    when the role owner is not known or is none of them;
//  - a read-only DC (objectClass nTDSDSARO, or msDS-isRODC TRUE): every context it holds
//    (msDS-hasFullReplicaNCs) RT_READONLY;
//  - a partial replica (hasPartialReplicaNCs, a global catalog's): RT_READONLY.
// The connected DC (the nTDSDSA its root DSE names in dsServiceName) is named by the URI it was
// reached by; every other DC by that URI's scheme (ldap or ldaps) and its dNSHostName, or the
// name of its server object when it has none, without a port ("ldaps://dc2.example.com").
// The connected DC comes first, the others in the order of their names.
#pragma once

#include "client/entries/ldap_entry.h"
#include "client/entries/source_servers.h"
#include "client/ldap/ldap_session.h"

#include <span>
#include <string>
#include <vector>

namespace treescan::client::ldap_server {

// The nTDSDSA object that holds the operations master role of a naming context.
struct RoleOwner {
    std::string context;
    std::string owner;
};

// What the connected DC publishes of the forest's DCs.
struct AdSites {
    std::vector<entries::Entry> objects; // the server and nTDSDSA objects under CN=Sites
    std::vector<RoleOwner> roleOwners;
    std::string connectedDsa;  // the connected DC's own nTDSDSA (dsServiceName)
    std::string connectedName; // the URI the connected DC was reached by
};

// Whether an entry is a DC's nTDSDSA object (nTDSDSARO included).
bool IsDsa(const entries::Entry& entry);

// Holds in servers the naming contexts of every DC of sites, typed as above.
void HoldAdReplicas(const AdSites& sites, std::vector<entries::SourceServer>& servers);

// Reads the sites of the DC at the other end of session (its root DSE dse, reached as name) and
// holds them in servers. False, holding nothing, when CN=Sites cannot be read or shows no
// nTDSDSA object (hidden from the bind).
bool ReadAdReplicas(const Session& session, const RootDse& dse, const std::string& name,
                    std::vector<entries::SourceServer>& servers);

// The one line on standard error for the AD servers whose CN=Sites the bind could not read;
// nothing when there are none.
void ReportSitesHidden(std::span<const std::string> names);

} // namespace treescan::client::ldap_server
