// The servers of an entry source and the naming contexts each holds, as the directory itself
// publishes them: a server's root DSE, its replication agreements, its referral objects. The
// entry directory serves them as its file servers and their partitions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::client::entries {

struct HeldContext {
    std::string dn;
    uint32_t type = 0; // RT_MASTER, RT_SECONDARY, RT_READONLY or RT_SUBREF
};

struct SourceServer {
    std::string name; // the server's URI, e.g. ldap://ds1.example.com:389
    std::vector<HeldContext> contexts;
};

// Notes that server holds a replica of type of the naming context dn, the server and the
// context each added once in the order first met; what a server says of itself (mine) wins
// over what another says of it.
void Hold(std::vector<SourceServer>& servers, std::string_view server, std::string_view dn,
          uint32_t type, bool mine);

} // namespace treescan::client::entries
