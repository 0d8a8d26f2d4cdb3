#include "client/ldap/child_tally.h"

#include "client/entries/ldap_names.h"

namespace treescan::client::ldap_server {

namespace {

// The DnKey of the entry dn names parts's last depth RDNs (its ancestor at that depth).
std::optional<std::string> KeyOfSuffix(const entries::DnParts& parts, size_t depth) {
    entries::DnParts suffix(parts.end() - static_cast<std::ptrdiff_t>(depth), parts.end());
    std::optional<std::string> text = entries::FormatDn(suffix);
    return text ? entries::DnKey(*text) : std::nullopt;
}

} // namespace

void ChildTally::Start(const std::string& base, std::string context) {
    children_.clear();
    context_ = std::move(context);
    complete_ = false;
    std::optional<entries::DnParts> parts = entries::ParseDn(base);
    std::optional<std::string> key = entries::DnKey(base);
    baseKey_ = key.value_or(std::string());
    baseDepth_ = parts ? parts->size() : 0;
    if (!parts || !key)
        baseDepth_ = SIZE_MAX; // covers nothing
}

void ChildTally::Add(const std::string& dn) {
    std::optional<entries::DnParts> parts = entries::ParseDn(dn);
    if (!parts || parts->size() <= baseDepth_)
        return;
    if (std::optional<std::string> parent = KeyOfSuffix(*parts, parts->size() - 1))
        ++children_[*parent];
}

std::optional<uint32_t> ChildTally::ChildrenOf(const std::string& dn,
                                               const std::string& context) const {
    if (!complete_ || context != context_)
        return std::nullopt;
    std::optional<entries::DnParts> parts = entries::ParseDn(dn);
    if (!parts || parts->size() < baseDepth_ || KeyOfSuffix(*parts, baseDepth_) != baseKey_)
        return std::nullopt;
    std::optional<std::string> key = entries::DnKey(dn);
    if (!key)
        return std::nullopt;
    auto found = children_.find(*key);
    return found == children_.end() ? 0 : found->second;
}

} // namespace treescan::client::ldap_server
