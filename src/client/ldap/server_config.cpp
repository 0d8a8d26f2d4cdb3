#include "client/ldap/server_config.h"

namespace treescan::client::ldap_server {

SearchRequest ServerConfigRequest() {
    return {"cn=config",
            SearchScope::kSubtree,
            // OpenLDAP's databases and auditlog overlays; 389's server settings, replicas and
            // agreements. A server ignores the names it does not know.
            "(|(olcSuffix=*)(objectClass=olcAuditlogConfig)(objectClass=nsslapdConfig)"
            "(objectClass=nsds5Replica)(objectClass=nsds5ReplicationAgreement))",
            {"objectClass", "olcSuffix", "olcSyncrepl", "olcMirrorMode", "olcUpdateRef",
             "nsslapd-auditlog-logging-enabled", "nsslapd-auditlog", "nsDS5ReplicaRoot",
             "nsDS5ReplicaType", "nsDS5ReplicaHost", "nsDS5ReplicaPort",
             "nsDS5ReplicaTransportInfo"}};
}

} // namespace treescan::client::ldap_server
