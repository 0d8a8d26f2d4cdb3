// The DNs of the objects an entry directory has handed out, which the ids (ObjectId) index, so
// that an id names the same entry until the client restarts. Each DN is held with its normal
// form (ldap_dn2str's), by which any spelling of it finds its id; the texts are packed one after
// the other rather than one allocation each, and never dropped.
#pragma once

#include "client/directory/directory_types.h"

#include <memory_resource>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace treescan::client::entries {

class InternedDns {
  public:
    // The id of the DN with this normal form, interned with dn when it is new: ids count from 0
    // in the order of interning.
    ObjectId Intern(std::string_view dn, std::string_view normal);
    // The id of the DN whose normal form or key (DnKey) this is, ASCII case ignored; kNoObject
    // when none was interned.
    ObjectId Find(std::string_view normal) const {
        auto found = idOfKey_.find(normal);
        return found == idOfKey_.end() ? kNoObject : found->second;
    }
    // How many DNs are interned: the ids below it are valid.
    size_t Count() const { return known_.size(); }
    std::string_view Dn(ObjectId id) const { return known_[id].dn; }
    std::string_view Normal(ObjectId id) const { return known_[id].normal; }
    // Whether the DN of id is a naming context (marked so by MarkContext).
    bool IsContext(ObjectId id) const { return known_[id].context; }
    void MarkContext(ObjectId id) { known_[id].context = true; }

  private:
    struct Known {
        std::string_view dn;     // both in store_, one text when they are equal
        std::string_view normal; // dn in ldap_dn2str's form, compared ignoring case
        bool context = false;
    };

    // A copy of text in store_, held until the table goes.
    std::string_view Store(std::string_view text);

    std::pmr::monotonic_buffer_resource store_;
    std::vector<Known> known_; // ids index it
    std::unordered_map<std::string_view, ObjectId, NameKeyHash, NameKeyEqual> idOfKey_;
};

} // namespace treescan::client::entries
