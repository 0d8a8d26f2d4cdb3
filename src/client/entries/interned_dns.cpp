#include "client/entries/interned_dns.h"

namespace treescan::client::entries {

ObjectId InternedDns::Intern(std::string_view dn, std::string_view normal) {
    if (auto found = idOfKey_.find(normal); found != idOfKey_.end())
        return found->second;
    const ObjectId id = next_++;
    Known& known = known_[id];
    known.dn.assign(dn);
    // A DN is mostly written in its normal form already: then it is held once.
    if (normal != dn)
        known.normal.assign(normal);
    idOfKey_.emplace(Normal(id), id);
    return id;
}

void InternedDns::Forget(ObjectId id) {
    auto found = known_.find(id);
    if (found == known_.end() || found->second.context)
        return;
    idOfKey_.erase(Normal(id));
    known_.erase(found);
}

} // namespace treescan::client::entries
