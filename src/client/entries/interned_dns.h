// The DNs of the objects an entry directory holds, which the ids (ObjectId) index. Ids count up
// from 0 in the order of interning and are never given twice, so that an id names one entry at
// most: a DN forgotten (Forget, once nothing the walk can still ask for refers to it) takes its
// id with it, and the entry interned again later gets a new one. Each DN is held with its normal
// form (ldap_dn2str's), by which any spelling of it finds its id.
#pragma once

#include "client/directory/directory_types.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace treescan::client::entries {

class InternedDns {
  public:
    // The id of the DN with this normal form, interned with dn under a new id when it is not
    // held.
    ObjectId Intern(std::string_view dn, std::string_view normal);
    // The id of the DN whose normal form or key (DnKey) this is, ASCII case ignored; kNoObject
    // when none is held.
    ObjectId Find(std::string_view normal) const {
        auto found = idOfKey_.find(normal);
        return found == idOfKey_.end() ? kNoObject : found->second;
    }
    // Whether id names a DN held: an id handed out and not forgotten.
    bool Holds(ObjectId id) const { return known_.contains(id); }
    // How many DNs are held.
    size_t Size() const { return known_.size(); }
    // The DN of a held id, as given and in its normal form.
    std::string_view Dn(ObjectId id) const { return known_.at(id).dn; }
    std::string_view Normal(ObjectId id) const {
        const Known& known = known_.at(id);
        return known.normal.empty() ? std::string_view(known.dn) : known.normal;
    }
    // Whether the DN of id is a naming context (marked so by MarkContext).
    bool IsContext(ObjectId id) const { return known_.at(id).context; }
    void MarkContext(ObjectId id) { known_.at(id).context = true; }
    // Drops the DN of id; its id names nothing from then on. A naming context is kept.
    void Forget(ObjectId id);

  private:
    struct Known {
        std::string dn;
        std::string normal; // dn in ldap_dn2str's form, compared ignoring case; empty: dn's
        bool context = false;
    };

    std::unordered_map<ObjectId, Known> known_; // by id; a node's texts stay where they are
    std::unordered_map<std::string_view, ObjectId, NameKeyHash, NameKeyEqual> idOfKey_;
    ObjectId next_ = 0;
};

} // namespace treescan::client::entries
