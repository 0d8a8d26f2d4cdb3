#include "client/ldap/listing_guard.h"

#include "client/entries/ldap_names.h"

#include <algorithm>

namespace treescan::client::ldap_server {

bool WithinRequest(const std::string& dn, const SearchRequest& request) {
    std::optional<entries::DnParts> entry = entries::ParseDn(dn);
    std::optional<entries::DnParts> base = entries::ParseDn(request.base);
    if (!entry || !base || entry->size() < base->size())
        return false;
    const size_t below = entry->size() - base->size();
    switch (request.scope) {
    case SearchScope::kBase:
        if (below != 0)
            return false;
        break;
    case SearchScope::kOneLevel:
        if (below != 1)
            return false;
        break;
    case SearchScope::kSubtree:
        break;
    }
    if (base->empty())
        return true;
    entries::DnParts suffix(entry->begin() + static_cast<std::ptrdiff_t>(below), entry->end());
    std::optional<std::string> suffixText = entries::FormatDn(suffix);
    std::optional<std::string> suffixKey = suffixText ? entries::DnKey(*suffixText) : std::nullopt;
    std::optional<std::string> baseKey = entries::DnKey(request.base);
    return suffixKey && baseKey && *suffixKey == *baseKey;
}

bool ListingGuard::FirstVisit(const std::string& server, const std::string& base) {
    std::optional<std::string> key = entries::DnKey(base);
    return visited_.insert(server + "\n" + key.value_or(base)).second;
}

void ListingGuard::Sift(const SearchRequest& request, std::vector<entries::Entry>& entries) {
    std::erase_if(entries, [&](const entries::Entry& entry) {
        if (!WithinRequest(entry.dn, request))
            return true;
        if (!dropRepeats_)
            return false;
        std::optional<std::string> key = entries::DnKey(entry.dn);
        return !key || !handedOut_.insert(std::move(*key)).second;
    });
}

} // namespace treescan::client::ldap_server
