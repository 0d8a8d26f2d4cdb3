// What one search of a server's cn=config gives the replica topology (replica_topology.cpp):
// OpenLDAP's databases and their overlays, 389 Directory Server's server settings, replica
// entries and agreements. Each reader below takes what it knows of those entries and notes it
// on the server's record; entries of the other kind pass unseen.
#pragma once

#include "client/entries/ldap_entry.h"
#include "client/entries/source_servers.h"
#include "client/ldap/ldap_search_cursor.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::client::ldap_server {

// The one search of a server's cn=config (its subtree) that every reader below reads from.
SearchRequest ServerConfigRequest();

// Whether server keeps an audit log of the changes of its naming contexts: OpenLDAP's auditlog
// overlay on the database of a context (on the frontend database: of every context), 389's
// server-wide audit log setting. Nothing is noted from entries that say neither.
void NoteAuditSettings(std::span<const entries::Entry> config, std::string_view server,
                       std::vector<entries::SourceServer>& servers);

// 389's replicas: a replica entry makes server hold its root as master (updatable) or
// read-only (a consumer or hub), and each agreement below it makes its host hold the root as a
// consumer, as far as the supplier knows.
void NoteDs389Replicas(std::span<const entries::Entry> config, std::string_view server,
                       std::vector<entries::SourceServer>& servers);

} // namespace treescan::client::ldap_server
