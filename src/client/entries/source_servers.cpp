#include "client/entries/source_servers.h"

#include "client/entries/ldap_names.h"

#include <algorithm>

namespace treescan::client::entries {

void Hold(std::vector<SourceServer>& servers, std::string_view server, std::string_view dn,
          uint32_t type, bool mine) {
    auto named = std::ranges::find(servers, server, &SourceServer::name);
    if (named == servers.end())
        named = servers.insert(servers.end(), SourceServer{std::string(server), {}});
    std::optional<std::string> key = DnKey(dn);
    auto held = std::ranges::find_if(
        named->contexts, [&](const HeldContext& context) { return DnKey(context.dn) == key; });
    if (held == named->contexts.end())
        named->contexts.push_back({std::string(dn), type});
    else if (mine)
        held->type = type;
}

} // namespace treescan::client::entries
