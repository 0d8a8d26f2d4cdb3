// Whether a server keeps an audit log, from its cn=config (server_config.h):
//  - OpenLDAP: an auditlog overlay (olcOverlay={N}auditlog, objectClass olcAuditlogConfig)
//    below a database entry logs the changes of that database's suffixes; below the frontend
//    database, of every database. A context of a database without one is not audited, nor is
//    the root.
//  - 389: the server-wide audit log, written when nsslapd-auditlog-logging-enabled is on and
//    nsslapd-auditlog names a file.
#include "client/directory/directory_types.h"
#include "client/entries/ldap_names.h"
#include "client/ldap/server_config.h"

#include <optional>
#include <set>
#include <string>

namespace treescan::client::ldap_server {

namespace {

// The key (entries::DnKey) of the entry's parent; none for a DN that does not parse.
std::optional<std::string> ParentKey(std::string_view dn, entries::DnParts& parts) {
    std::optional<entries::DnParts> parsed = entries::ParseDn(dn);
    if (!parsed || parsed->empty())
        return std::nullopt;
    parsed->erase(parsed->begin());
    parts = *parsed;
    std::optional<std::string> parent = entries::FormatDn(parts);
    return parent ? entries::DnKey(*parent) : std::nullopt;
}

// Whether an RDN is OpenLDAP's frontend database: olcDatabase={-1}frontend.
bool IsFrontend(const entries::DnParts& parts) {
    if (parts.empty() || parts.front().size() != 1)
        return false;
    const entries::Ava& ava = parts.front().front();
    return NamesEqual(ava.type, "olcDatabase") &&
           std::string_view(ava.value).ends_with("}frontend");
}

} // namespace

void NoteAuditSettings(std::span<const entries::Entry> config, std::string_view server,
                       std::vector<entries::SourceServer>& servers) {
    entries::SourceServer* named = entries::FindServer(servers, server);
    if (!named)
        return;                             // it holds nothing
    std::set<std::string> auditedDatabases; // their DN keys
    bool everyDatabase = false;
    for (const entries::Entry& entry : config) {
        if (!entries::HasObjectClass(entry, "olcAuditlogConfig"))
            continue;
        entries::DnParts parent;
        if (std::optional<std::string> key = ParentKey(entry.dn, parent)) {
            if (IsFrontend(parent))
                everyDatabase = true;
            else
                auditedDatabases.insert(*key);
        }
    }
    for (const entries::Entry& entry : config) {
        if (const entries::EntryAttribute* suffix = entries::FindAttribute(entry, "olcSuffix")) {
            std::optional<std::string> key = entries::DnKey(entry.dn);
            const bool audited = everyDatabase || (key && auditedDatabases.contains(*key));
            for (const std::string& dn : suffix->values) {
                if (entries::HeldContext* held = entries::HeldBy(*named, dn))
                    held->audited = audited;
            }
            named->audited = everyDatabase;
        } else if (entries::HasObjectClass(entry, "nsslapdConfig")) {
            named->audited =
                NamesEqual(entries::FirstValue(entry, "nsslapd-auditlog-logging-enabled"), "on") &&
                !entries::FirstValue(entry, "nsslapd-auditlog").empty();
        }
    }
}

} // namespace treescan::client::ldap_server
