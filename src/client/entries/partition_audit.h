// The audit status of the containers of each partition, as the servers publish it
// (source_servers.h): the first server that holds the partition other than by a subordinate
// reference (for the root, the first server of all) answers it, by what its configuration says
// of that naming context, else of itself. When that server says nothing, the partition has no
// status, and the server (or [Root] when no server holds the partition) with why is the
// omission its containers are counted under.
#pragma once

#include "client/directory/directory.h"
#include "client/entries/source_servers.h"

#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace treescan::client::entries {

class PartitionAudit {
  public:
    struct Answer {
        std::optional<size_t> server; // the server that answers (its place in the list)
        std::optional<bool> audited;  // whether the containers are audited, when known
        Omission unread;              // when not known: where and why, counting nothing yet
    };

    // The answer for a partition no server holds.
    static const Answer kUnheld;

    explicit PartitionAudit(std::vector<SourceServer> servers) : servers_(std::move(servers)) {}

    // The answer for the partition whose root is object partition at dn (the root's is empty),
    // worked out once per partition.
    const Answer& Of(ObjectId partition, std::string_view dn);

  private:
    Answer Work(std::string_view dn);

    std::vector<SourceServer> servers_;
    std::unordered_map<ObjectId, Answer> answers_;
};

} // namespace treescan::client::entries
