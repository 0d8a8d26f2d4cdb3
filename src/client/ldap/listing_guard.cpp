/*
 * Filters what a server returns down to the entries a request asked for and, if so configured,
 * those not seen before. A request's base is parsed once and each DN is tested by depth first,
 * then by its suffix. Sift builds a new area for each call, while the visited and handed-out sets
 * stay with the guard, so repeats are caught across calls.
 */
#include "client/ldap/listing_guard.h"

#include "client/entries/ldap_names.h"

#include <algorithm>

namespace treescan::client::ldap_server {

RequestArea::RequestArea(const SearchRequest& request)
    : scope_(request.scope), base_(entries::ParseDn(request.base)),
      baseKey_(entries::DnKey(request.base)) {}

bool RequestArea::Holds(const std::string& dn) {
    std::optional<entries::DnParts> entry = entries::ParseDn(dn);
    // A DN or base that does not parse holds nothing, and the size test keeps the unsigned
    // subtraction below from wrapping.
    if (!entry || !base_ || entry->size() < base_->size())
        return false;
    // With base dc=example,dc=com (2 RDNs), cn=a,ou=b,dc=example,dc=com has 4, so below is 2 and
    // only a subtree search can hold it.
    const size_t below = entry->size() - base_->size();
    switch (scope_) {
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
    if (base_->empty())
        return true;
    // The entries of a listing share their suffix: it is compared with the base's once.
    const auto suffixStart = entry->begin() + static_cast<std::ptrdiff_t>(below);
    // A suffix that differs from the last one is merely a cache miss: the keys below decide.
    if (lastSuffix_ &&
        std::equal(suffixStart, entry->end(), lastSuffix_->begin(), lastSuffix_->end()))
        return lastSuffixHeld_;
    entries::DnParts suffix(suffixStart, entry->end());
    std::optional<std::string> suffixText = entries::FormatDn(suffix);
    std::optional<std::string> suffixKey = suffixText ? entries::DnKey(*suffixText) : std::nullopt;
    // Both keys must exist, so two DNs without a key never count as equal.
    lastSuffixHeld_ = suffixKey && baseKey_ && *suffixKey == *baseKey_;
    lastSuffix_ = std::move(suffix);
    return lastSuffixHeld_;
}

bool WithinRequest(const std::string& dn, const SearchRequest& request) {
    return RequestArea(request).Holds(dn);
}

bool ListingGuard::FirstVisit(const std::string& server, const std::string& base) {
    std::optional<std::string> key = entries::DnKey(base);
    // A base that yields no key is noted as written, so it is still searched only once in that
    // spelling.
    return visited_.insert(server + "\n" + key.value_or(base)).second;
}

void ListingGuard::Sift(const SearchRequest& request, std::vector<entries::Entry>& entries) {
    RequestArea area(request);
    std::erase_if(entries, [&](const entries::Entry& entry) {
        // Entries outside the area go before their key is recorded, so handedOut_ holds only keys
        // of entries that passed.
        if (!area.Holds(entry.dn))
            return true;
        if (!dropRepeats_)
            return false;
        std::optional<std::string> key = entries::DnKey(entry.dn);
        return !key || !handedOut_.insert(std::move(*key)).second;
    });
}

} // namespace treescan::client::ldap_server
