// 389 Directory Server's replicas, from its cn=config (server_config.h): below cn=mapping
// tree,cn=config, the replica entry of a suffix (objectClass nsds5Replica, e.g.
// cn=replica,cn=dc\3Dexample\2Cdc\3Dcom,cn=mapping tree,cn=config) names its root
// (nsDS5ReplicaRoot) and type (nsDS5ReplicaType 3: updatable, a supplier; 2: read-only, a
// consumer or a hub, which nsDS5Flags 1 tells apart by its changelog); the agreements below it
// (objectClass nsds5ReplicationAgreement) name the servers it sends its changes to
// (nsDS5ReplicaHost, nsDS5ReplicaPort, nsDS5ReplicaTransportInfo).
#include "client/directory/directory_types.h"
#include "client/ldap/ldap_url.h"
#include "client/ldap/server_config.h"

#include "platform/client_sdk.h"

#include <charconv>

namespace treescan::client::ldap_server {

namespace {

// The URI of an agreement's consumer; none when the agreement names no host or a bad port.
std::optional<std::string> ConsumerOf(const entries::Entry& agreement) {
    LdapUrl url;
    url.host = entries::FirstValue(agreement, "nsDS5ReplicaHost");
    if (url.host.empty())
        return std::nullopt;
    // SSL (LDAPS) is TLS from the start; LDAP and TLS (StartTLS) speak on the ldap:// port.
    const std::string_view transport = entries::FirstValue(agreement, "nsDS5ReplicaTransportInfo");
    const bool ldaps = NamesEqual(transport, "SSL") || NamesEqual(transport, "LDAPS");
    url.scheme = ldaps ? "ldaps" : "ldap";
    url.port = ldaps ? 636 : 389;
    if (std::string_view port = entries::FirstValue(agreement, "nsDS5ReplicaPort"); !port.empty()) {
        auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), url.port);
        if (error != std::errc() || end != port.data() + port.size() || url.port <= 0 ||
            url.port > 65535)
            return std::nullopt;
    }
    return ServerUri(url);
}

} // namespace

void NoteDs389Replicas(std::span<const entries::Entry> config, std::string_view server,
                       std::vector<entries::SourceServer>& servers) {
    for (const entries::Entry& entry : config) {
        const std::string_view root = entries::FirstValue(entry, "nsDS5ReplicaRoot");
        if (root.empty())
            continue;
        if (entries::HasObjectClass(entry, "nsds5Replica")) {
            const std::string_view type = entries::FirstValue(entry, "nsDS5ReplicaType");
            if (type == "3")
                entries::Hold(servers, server, root, RT_MASTER, true);
            else if (type == "2")
                entries::Hold(servers, server, root, RT_READONLY, true);
        } else if (entries::HasObjectClass(entry, "nsds5ReplicationAgreement")) {
            // The supplier knows its consumer only as one that takes its changes.
            if (std::optional<std::string> consumer = ConsumerOf(entry))
                entries::Hold(servers, *consumer, root, RT_READONLY, false);
        }
    }
}

} // namespace treescan::client::ldap_server
