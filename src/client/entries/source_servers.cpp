/*
 * Gathers what is said about servers one statement at a time: Hold finds or adds the server, then
 * finds or adds the context in it.
 */
#include "client/entries/source_servers.h"

#include "client/entries/ldap_names.h"

#include <algorithm>

namespace treescan::client::entries {

SourceServer* FindServer(std::vector<SourceServer>& servers, std::string_view server) {
    // The name must match exactly, case included.
    auto named = std::ranges::find(servers, server, &SourceServer::name);
    return named == servers.end() ? nullptr : &*named;
}

HeldContext* HeldBy(SourceServer& server, std::string_view dn) {
    std::optional<std::string> key = DnKey(dn);
    auto held = std::ranges::find_if(
        server.contexts, [&](const HeldContext& context) { return DnKey(context.dn) == key; });
    return held == server.contexts.end() ? nullptr : &*held;
}

void Hold(std::vector<SourceServer>& servers, std::string_view server, std::string_view dn,
          uint32_t type, bool mine) {
    SourceServer* named = FindServer(servers, server);
    if (!named) {
        // Adding a server may move the whole list, so pointers taken from it earlier must not be
        // used afterwards.
        named = &servers.emplace_back();
        named->name = server;
    }
    if (HeldContext* held = HeldBy(*named, dn)) {
        if (mine)
            held->type = type;
    } else {
        named->contexts.push_back({std::string(dn), type, {}});
    }
}

} // namespace treescan::client::entries
