// The number of children of every entry at or below one base, counted from the DNs of one
// subtree search of it. A server that gives neither numSubordinates nor hasSubordinates (Samba,
// Active Directory) would otherwise cost a count search for every entry the walk meets; one
// tally of the container whose children are being counted answers for the whole subtree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace treescan::client::ldap_server {

class ChildTally {
  public:
    // Starts a tally of the entries below base (a DN) in the naming context context (a key the
    // caller gives), dropping the one before.
    void Start(const std::string& base, std::string context);
    // Counts dn, an entry the search found, as a child of its parent.
    void Add(const std::string& dn);
    // The tally is complete: the search ended without a failure.
    void Finish() { complete_ = true; }
    // The children of dn, in the naming context context, when a complete tally covers it (dn at
    // or below its base, in its context: a naming context below another is searched apart);
    // else none.
    std::optional<uint32_t> ChildrenOf(const std::string& dn, const std::string& context) const;

  private:
    std::string baseKey_; // DnKey of the base
    std::string context_;
    size_t baseDepth_ = 0;
    bool complete_ = false;
    std::unordered_map<std::string, uint32_t> children_; // DnKey of a parent -> its children
};

} // namespace treescan::client::ldap_server
