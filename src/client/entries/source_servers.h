// The servers of an entry source and the naming contexts each holds, as the directory itself
// publishes them: a server's root DSE, its replication agreements, its referral objects, and
// whether it keeps an audit log of the changes of each. The entry directory serves them as its
// file servers and their partitions, and answers the audit status of containers from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::client::entries {

struct HeldContext {
    std::string dn;
    uint32_t type = 0; // RT_MASTER, RT_SECONDARY, RT_READONLY or RT_SUBREF
    // Whether the server logs the changes of the context (an audit log), as its configuration
    // says for this context; none when it says nothing of it apart.
    std::optional<bool> audited;
};

struct SourceServer {
    std::string name; // the server's URI, e.g. ldap://ds1.example.com:389
    std::vector<HeldContext> contexts;
    // Whether the server logs the changes of whatever its configuration says nothing of apart
    // (its root, every context of a server-wide setting); none when not known, and then why.
    std::optional<bool> audited;
    std::string auditUnread = "the server publishes no audit setting";
};

// The server of that name; null when there is none.
SourceServer* FindServer(std::vector<SourceServer>& servers, std::string_view server);
// The context dn a server holds (DN case and spacing ignored); null when it holds none.
HeldContext* HeldBy(SourceServer& server, std::string_view dn);

// Notes that server holds a replica of type of the naming context dn, the server and the
// context each added once in the order first met; what a server says of itself (mine) wins
// over what another says of it.
void Hold(std::vector<SourceServer>& servers, std::string_view server, std::string_view dn,
          uint32_t type, bool mine);

} // namespace treescan::client::entries
