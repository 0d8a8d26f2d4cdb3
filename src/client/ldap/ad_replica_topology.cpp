#include "client/ldap/ad_replica_topology.h"

#include "client/directory/directory_types.h"
#include "client/entries/ldap_names.h"
#include "platform/client_sdk.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <span>

namespace treescan::client::ldap_server {

namespace {

// The attributes of CN=Sites the mapping reads.
const std::vector<std::string> kSiteAttributes = {"objectClass",          "dNSHostName",
                                                  "msDS-hasMasterNCs",    "hasMasterNCs",
                                                  "hasPartialReplicaNCs", "msDS-hasFullReplicaNCs",
                                                  "msDS-isRODC"};

const std::vector<std::string>& ValuesOf(const entries::Entry& entry, std::string_view name) {
    static const std::vector<std::string> kNone;
    const entries::EntryAttribute* attribute = entries::FindAttribute(entry, name);
    return attribute ? attribute->values : kNone;
}

bool HasValue(const entries::Entry& entry, std::string_view name, std::string_view value) {
    return std::ranges::any_of(ValuesOf(entry, name),
                               [&](const std::string& held) { return NamesEqual(held, value); });
}

// The key of a DN, or the text itself when it does not parse (so that it still equals itself).
std::string KeyOf(std::string_view dn) {
    return entries::DnKey(dn).value_or(std::string(dn));
}

// One DC as its nTDSDSA object describes it.
struct Dc {
    std::string name;
    std::string dsaKey;
    bool connected = false;
    bool readOnly = false;
    std::span<const std::string> writable; // the entries' values, which outlive it
    std::span<const std::string> full;
    std::span<const std::string> partial;
};

// The host a DSA's server object names: its dNSHostName, else its RDN's value; empty when the
// DSA's DN has no parent.
std::string HostOf(const std::string& dsaDn, const std::map<std::string, std::string>& hosts) {
    std::optional<entries::DnParts> parts = entries::ParseDn(dsaDn);
    if (!parts || parts->size() < 2 || parts->at(1).empty())
        return {};
    const entries::DnParts server(parts->begin() + 1, parts->end());
    if (std::optional<std::string> formatted = entries::FormatDn(server)) {
        auto host = hosts.find(KeyOf(*formatted));
        if (host != hosts.end())
            return host->second;
    }
    return server.front().front().value;
}

// The URI scheme other DCs are named with: the connected DC's, ldapi taken as ldap.
std::string_view SchemeOf(std::string_view connectedName) {
    return connectedName.starts_with("ldaps://") ? "ldaps" : "ldap";
}

} // namespace

bool IsDsa(const entries::Entry& entry) {
    return HasValue(entry, "objectClass", "nTDSDSA") || HasValue(entry, "objectClass", "nTDSDSARO");
}

void HoldAdReplicas(const AdSites& sites, std::vector<entries::SourceServer>& servers) {
    std::map<std::string, std::string> hosts; // server object key -> dNSHostName
    for (const entries::Entry& object : sites.objects) {
        const std::vector<std::string>& host = ValuesOf(object, "dNSHostName");
        if (HasValue(object, "objectClass", "server") && !host.empty())
            hosts[KeyOf(object.dn)] = host.front();
    }
    const std::string connectedKey = KeyOf(sites.connectedDsa);
    std::vector<Dc> dcs;
    for (const entries::Entry& object : sites.objects) {
        if (!IsDsa(object))
            continue;
        Dc dc;
        dc.dsaKey = KeyOf(object.dn);
        dc.connected = !sites.connectedDsa.empty() && dc.dsaKey == connectedKey;
        if (dc.connected) {
            dc.name = sites.connectedName;
        } else {
            const std::string host = HostOf(object.dn, hosts);
            if (host.empty())
                continue;
            dc.name = std::string(SchemeOf(sites.connectedName)) + "://" + host;
        }
        dc.readOnly =
            HasValue(object, "objectClass", "nTDSDSARO") || HasValue(object, "msDS-isRODC", "TRUE");
        dc.writable = ValuesOf(object, "msDS-hasMasterNCs");
        if (dc.writable.empty())
            dc.writable = ValuesOf(object, "hasMasterNCs");
        dc.full = ValuesOf(object, "msDS-hasFullReplicaNCs");
        dc.partial = ValuesOf(object, "hasPartialReplicaNCs");
        dcs.push_back(std::move(dc));
    }
    std::ranges::stable_sort(dcs, [](const Dc& a, const Dc& b) {
        if (a.connected != b.connected)
            return a.connected;
        return a.name < b.name;
    });

    // A role owner counts only where it is a writable holder of the context; else every
    // writable holder is a master.
    std::set<std::pair<std::string, std::string>> writableHolders; // context key, DSA key
    for (const Dc& dc : dcs) {
        if (!dc.readOnly) {
            for (const std::string& context : dc.writable)
                writableHolders.emplace(KeyOf(context), dc.dsaKey);
        }
    }
    std::map<std::string, std::string> owners; // context key -> owner's DSA key
    for (const RoleOwner& role : sites.roleOwners) {
        std::string context = KeyOf(role.context);
        std::string owner = KeyOf(role.owner);
        if (writableHolders.contains({context, owner}))
            owners[std::move(context)] = std::move(owner);
    }

    for (const Dc& dc : dcs) {
        for (const std::string& context : dc.writable) {
            uint32_t type = RT_READONLY;
            if (!dc.readOnly) {
                auto owner = owners.find(KeyOf(context));
                type =
                    owner == owners.end() || owner->second == dc.dsaKey ? RT_MASTER : RT_SECONDARY;
            }
            entries::Hold(servers, dc.name, context, type, true);
        }
        for (std::span<const std::string> contexts : {dc.full, dc.partial}) {
            for (const std::string& context : contexts)
                entries::Hold(servers, dc.name, context, RT_READONLY, true);
        }
    }
}

bool ReadAdReplicas(const Session& session, const RootDse& dse, const std::string& name,
                    std::vector<entries::SourceServer>& servers) {
    if (dse.configurationNamingContext.empty())
        return false;
    AdSites sites{{}, {}, dse.dsServiceName, name};
    LdapError error;
    if (!ReadAll(session,
                 {"CN=Sites," + dse.configurationNamingContext, SearchScope::kSubtree,
                  "(|(objectClass=server)(objectClass=nTDSDSA))", kSiteAttributes},
                 sites.objects, error) ||
        std::ranges::none_of(sites.objects, IsDsa))
        return false;

    // The role owner of each writable context, read from its head; the configuration context's
    // is the domain naming master, kept on CN=Partitions. A head that cannot be read (a context
    // of another domain) leaves its holders all masters.
    const std::string configurationKey = KeyOf(dse.configurationNamingContext);
    std::set<std::string> asked;
    for (const entries::Entry& object : sites.objects) {
        for (const char* attribute : {"msDS-hasMasterNCs", "hasMasterNCs"}) {
            for (const std::string& context : ValuesOf(object, attribute)) {
                if (!asked.insert(KeyOf(context)).second)
                    continue;
                const std::string head = KeyOf(context) == configurationKey
                                             ? "CN=Partitions," + dse.configurationNamingContext
                                             : context;
                std::vector<entries::Entry> read;
                if (!ReadAll(session,
                             {head, SearchScope::kBase, "(objectClass=*)", {"fSMORoleOwner"}}, read,
                             error) ||
                    read.empty())
                    continue;
                const std::vector<std::string>& owner = ValuesOf(read.front(), "fSMORoleOwner");
                if (!owner.empty())
                    sites.roleOwners.push_back({context, owner.front()});
            }
        }
    }
    HoldAdReplicas(sites, servers);
    return true;
}

void ReportSitesHidden(std::span<const std::string> names) {
    if (names.empty())
        return;
    std::string line = "replicas not read from";
    for (const std::string& name : names)
        line += " " + name;
    line += ": CN=Sites is hidden from the bind; their naming contexts are shown as masters";
    std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace treescan::client::ldap_server
