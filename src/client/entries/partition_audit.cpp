/*
 * Works out a partition's audit status from its servers' settings and keeps each answer under the
 * partition's object id, so a later call with the same id returns the first answer whatever DN it
 * brings.
 */
#include "client/entries/partition_audit.h"

#include "platform/client_sdk.h"

#include <string>

namespace treescan::client::entries {

const PartitionAudit::Answer PartitionAudit::kUnheld = {
    {}, {}, {"[Root]", "audit status not read: no server publishes it", 0}};

const PartitionAudit::Answer& PartitionAudit::Of(ObjectId partition, std::string_view dn) {
    auto found = answers_.find(partition);
    if (found == answers_.end())
        found = answers_.emplace(partition, Work(dn)).first;
    return found->second;
}

PartitionAudit::Answer PartitionAudit::Work(std::string_view dn) {
    SourceServer* holder = nullptr;
    const HeldContext* context = nullptr;
    if (dn.empty()) {
        if (!servers_.empty())
            holder = &servers_.front();
    } else {
        for (SourceServer& server : servers_) {
            const HeldContext* held = HeldBy(server, dn);
            if (held && held->type != RT_SUBREF) {
                holder = &server;
                context = held;
                break;
            }
        }
    }
    if (!holder)
        return kUnheld;
    Answer answer;
    answer.server = static_cast<size_t>(holder - servers_.data());
    // The test is whether the context has a setting, not whether that setting is true: a false on
    // the context wins over a true on the server. For the root, context is null and the server's
    // own setting counts.
    answer.audited = context && context->audited ? context->audited : holder->audited;
    if (!answer.audited)
        answer.unread = {holder->name, "audit status not read: " + holder->auditUnread, 0};
    return answer;
}

} // namespace treescan::client::entries
