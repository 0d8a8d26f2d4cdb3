#include "client/entries/interned_dns.h"

#include <cstring>

namespace treescan::client::entries {

ObjectId InternedDns::Intern(std::string_view dn, std::string_view normal) {
    if (auto found = idOfKey_.find(normal); found != idOfKey_.end())
        return found->second;
    const ObjectId id = known_.size();
    const std::string_view stored = Store(dn);
    // A DN is mostly written in its normal form already: then it is stored once.
    known_.push_back({stored, normal == dn ? stored : Store(normal), false});
    idOfKey_.emplace(known_.back().normal, id);
    return id;
}

std::string_view InternedDns::Store(std::string_view text) {
    if (text.empty())
        return {};
    char* bytes = static_cast<char*>(store_.allocate(text.size(), 1));
    std::memcpy(bytes, text.data(), text.size());
    return {bytes, text.size()};
}

} // namespace treescan::client::entries
