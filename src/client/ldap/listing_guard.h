// What one listing or search has read and followed, so that a server that repeats itself ends:
// an entry handed out before is not handed out again (a child listed four times is reported
// once), an entry outside the search's base is skipped (a server has no business sending it),
// and a continuation reference to a server and base already searched is not followed again.
// It holds one key per entry handed out, for the life of the listing, unless repeats are left
// to the caller (a listing its caller sorts drops them there, holding nothing per entry here).
#pragma once

#include "client/entries/ldap_entry.h"
#include "client/entries/ldap_names.h"
#include "client/ldap/ldap_search_cursor.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace treescan::client::ldap_server {

class ListingGuard {
  public:
    // dropRepeats: Sift drops the entries handed out before.
    explicit ListingGuard(bool dropRepeats = true) : dropRepeats_(dropRepeats) {}
    bool DropsRepeats() const { return dropRepeats_; }
    // Notes a search of base on the server; false when it was searched before.
    bool FirstVisit(const std::string& server, const std::string& base);
    // Drops from entries the ones outside request and, when it drops repeats, the ones handed
    // out before.
    void Sift(const SearchRequest& request, std::vector<entries::Entry>& entries);

  private:
    bool dropRepeats_;
    std::unordered_set<std::string> visited_;   // server and DnKey of each base searched
    std::unordered_set<std::string> handedOut_; // DnKeys of the entries handed out
};

// Where a request looks, its base parsed once for all the DNs tested against it.
class RequestArea {
  public:
    explicit RequestArea(const SearchRequest& request);
    // Whether dn lies there: the base itself (base scope), right under it (one level), at or
    // under it (subtree).
    bool Holds(const std::string& dn);

  private:
    SearchScope scope_;
    std::optional<entries::DnParts> base_;
    std::optional<std::string> baseKey_;
    std::optional<entries::DnParts> lastSuffix_; // of the last DN tested below the base's depth
    bool lastSuffixHeld_ = false;                // whether that suffix names the base
};

// Whether dn lies where request looks: the base itself (base scope), right under it (one
// level), at or under it (subtree).
bool WithinRequest(const std::string& dn, const SearchRequest& request);

} // namespace treescan::client::ldap_server
