// The servers of a live directory and what each holds, read from what the servers publish:
//  - each server's root DSE: its naming contexts, held as masters unless its configuration
//    says otherwise;
//  - its cn=config, where the bind may read it: a database with olcSyncrepl is a consumer of
//    its suffix, read-only, or writable (secondary) with olcMirrorMode TRUE; each provider= of
//    its agreements, and its olcUpdateRef, holds that suffix as master;
//  - its referral objects: subordinate references of subtrees held where they point, whose
//    servers are read in turn over the sessions referrals are followed with;
//  - from the same search of its cn=config, 389's replicas and agreements
//    (ds389_replica_topology.cpp) and whether it keeps an audit log (server_audit.cpp);
//  - for Active Directory, which keeps no cn=config, the DCs of its CN=Sites
//    (ad_replica_topology.h).
// A server whose cn=config (or CN=Sites) the bind cannot read is named in one line on standard
// error, once for the run.
#include "client/ldap/ad_replica_topology.h"
#include "client/ldap/ldap_source.h"

#include "client/ldap/ldap_search_cursor.h"
#include "client/ldap/server_config.h"

#include <ldap.h>

#include <cstdio>
#include <deque>
#include <set>

namespace treescan::client::ldap_server {

namespace {

// At most this many servers are read, so that referrals among many servers stay bounded.
constexpr size_t kMostServers = 32;

// The server URI of an LDAP URL (provider=, olcUpdateRef, a ref value); none when it is none.
std::optional<std::string> ServerOf(std::string_view url) {
    std::string error;
    std::optional<LdapUrl> parsed = ParseLdapUrl(url, error);
    if (!parsed)
        return std::nullopt;
    return parsed->serverUri;
}

// The value of key= in a syncrepl agreement ("rid=1 provider=ldap://a:389 type=..."); its
// other keys (credentials among them) are not kept.
std::string_view AgreementValue(std::string_view agreement, std::string_view key) {
    for (size_t at = agreement.find(key); at != std::string_view::npos;
         at = agreement.find(key, at + 1)) {
        if (at > 0 && agreement[at - 1] != ' ' && agreement[at - 1] != '}')
            continue;
        std::string_view rest = agreement.substr(at + key.size());
        if (!rest.empty() && rest.front() == '"')
            return rest.substr(1, rest.find('"', 1) - 1);
        return rest.substr(0, rest.find(' '));
    }
    return {};
}

bool IsTrue(const entries::EntryAttribute* attribute) {
    return attribute && !attribute->values.empty() && attribute->values.front() == "TRUE";
}

} // namespace

DSCCODE LdapSource::Servers(std::vector<entries::SourceServer>& servers) {
    if (servers_) {
        servers = *servers_;
        return 0;
    }
    std::vector<entries::SourceServer> found;
    std::vector<std::string> hidden;
    std::vector<std::string> sitesHidden;
    std::deque<std::pair<const Session*, std::string>> queue{{&session_, url_.serverUri}};
    std::set<const Session*> seen{&session_};
    for (size_t read = 0; !queue.empty() && read < kMostServers; ++read) {
        auto [session, name] = queue.front();
        queue.pop_front();
        RootDse dse;
        LdapError error;
        if (!session->ReadRootDse(dse, error))
            continue;
        for (const std::string& context : dse.namingContexts)
            entries::Hold(found, name, context, RT_MASTER, true);

        std::vector<entries::Entry> databases;
        // Active Directory (its root DSE names a schema naming context) keeps no cn=config.
        const bool activeDirectory = !dse.schemaNamingContext.empty();
        if (activeDirectory && !ReadAdReplicas(*session, dse, name, found))
            sitesHidden.push_back(name);
        if (!activeDirectory &&
            (!ReadAll(*session, ServerConfigRequest(), databases, error) || databases.empty())) {
            hidden.push_back(name);
            if (entries::SourceServer* server = entries::FindServer(found, name))
                server->auditUnread = "cn=config is hidden from the bind";
        }
        NoteDs389Replicas(databases, name, found);
        NoteAuditSettings(databases, name, found);
        for (const entries::Entry& database : databases) {
            const entries::EntryAttribute* suffix = entries::FindAttribute(database, "olcSuffix");
            const entries::EntryAttribute* agreements =
                entries::FindAttribute(database, "olcSyncrepl");
            if (!suffix || !agreements)
                continue;
            const bool mirror = IsTrue(entries::FindAttribute(database, "olcMirrorMode"));
            std::vector<std::string> masters;
            for (const std::string& agreement : agreements->values)
                masters.emplace_back(AgreementValue(agreement, "provider="));
            if (const auto* updateRef = entries::FindAttribute(database, "olcUpdateRef"))
                masters.insert(masters.end(), updateRef->values.begin(), updateRef->values.end());
            for (const std::string& dn : suffix->values) {
                entries::Hold(found, name, dn, mirror ? RT_SECONDARY : RT_READONLY, true);
                for (const std::string& master : masters) {
                    if (std::optional<std::string> server = ServerOf(master))
                        entries::Hold(found, *server, dn, RT_MASTER, false);
                }
            }
        }

        for (const std::string& context : dse.namingContexts) {
            std::vector<entries::Entry> referrals;
            if (!ReadAll(*session,
                         {context, SearchScope::kSubtree, "(objectClass=referral)", {"ref"}},
                         referrals, error))
                continue;
            for (const entries::Entry& referral : referrals) {
                const entries::EntryAttribute* ref = entries::FindAttribute(referral, "ref");
                if (!ref || ref->values.empty())
                    continue;
                entries::Hold(found, name, referral.dn, RT_SUBREF, true);
                Pending next;
                std::string refusal;
                const SearchRequest probe{
                    referral.dn, SearchScope::kBase, "(objectClass=*)", {"1.1"}};
                if (Redirect(ref->values.front(), probe, true, next, refusal) == 0 &&
                    seen.insert(next.session).second)
                    queue.emplace_back(next.session, next.session->Url());
            }
        }
    }
    if (!hidden.empty()) {
        std::string line = "replicas not read from";
        for (const std::string& name : hidden)
            line += " " + name;
        line += ": cn=config is hidden from the bind; their naming contexts are shown as masters";
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    ReportSitesHidden(sitesHidden);
    servers_ = std::move(found);
    servers = *servers_;
    return 0;
}

} // namespace treescan::client::ldap_server
