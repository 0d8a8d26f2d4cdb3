// The export's entries by DN: one open-addressed array of 8-byte slots, each an entry number
// with 32 bits of its key's hash, at most 3/4 of them used. An insert or a lookup touches one run
// of neighbouring slots and compares a key only when those bits agree; the table allocates
// nothing per entry, and the keys stay in the entries (views of the file).
//
// Keys are DNs in ldap_dn2str's form, compared ignoring ASCII case. A DN's hash is built RDN by
// RDN from the right (its parent's hash mixed with its first RDN), so that the index, which
// meets the children of one parent one after another, hashes only each child's own RDN.
#pragma once

#include "client/directory/directory_types.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace treescan::client::ldif {

// The hash of the empty DN, the parent of a DN of one RDN.
constexpr uint64_t kTopDnHash = 0x6a09e667f3bcc908ull;

// The hash of the DN whose parent's hash is parentHash and whose first RDN is rdn.
uint64_t ChildDnHash(uint64_t parentHash, std::string_view rdn);
// The hash of a DN in ldap_dn2str's form: ChildDnHash over its RDNs from the right.
uint64_t DnHash(std::string_view normalized);
// Where the parent's DN starts in a DN in ldap_dn2str's form: after its first unescaped ",";
// npos for a DN of one RDN.
size_t ParentDnStart(std::string_view normalized);

class DnTable {
  public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // The entry whose key equals key, ASCII case ignored (keyOf(entry) is an entry's key);
    // kNone when there is none.
    template <typename KeyOf>
    uint32_t Find(uint64_t hash, std::string_view key, const KeyOf& keyOf) const {
        if (slots_.empty())
            return kNone;
        const uint32_t tag = Tag(hash);
        for (size_t at = tag & Mask();; at = (at + 1) & Mask()) {
            const uint64_t slot = slots_[at];
            if (slot == 0)
                return kNone;
            if (SlotTag(slot) == tag && NamesEqual(keyOf(SlotEntry(slot)), key))
                return SlotEntry(slot);
        }
    }

    // Adds entry (below kNone) under hash unless an entry of the same key is held: then that
    // one is returned and nothing added; kNone when entry was added.
    template <typename KeyOf> uint32_t Insert(uint64_t hash, uint32_t entry, const KeyOf& keyOf) {
        if ((used_ + 1) * 4 > slots_.size() * 3)
            Grow();
        const uint32_t tag = Tag(hash);
        const std::string_view key = keyOf(entry);
        size_t at = tag & Mask();
        for (; slots_[at] != 0; at = (at + 1) & Mask()) {
            if (SlotTag(slots_[at]) == tag && NamesEqual(keyOf(SlotEntry(slots_[at])), key))
                return SlotEntry(slots_[at]);
        }
        slots_[at] = Slot(tag, entry);
        ++used_;
        return kNone;
    }

    size_t Size() const { return used_; }

  private:
    // 32 bits of the hash, mixed so that its low bits, which place it, depend on all of it.
    static uint32_t Tag(uint64_t hash);
    static uint64_t Slot(uint32_t tag, uint32_t entry) {
        return (uint64_t{tag} << 32) | (uint64_t{entry} + 1);
    }
    static uint32_t SlotTag(uint64_t slot) { return static_cast<uint32_t>(slot >> 32); }
    static uint32_t SlotEntry(uint64_t slot) { return static_cast<uint32_t>(slot) - 1; }
    size_t Mask() const { return slots_.size() - 1; }
    // Doubles the slots (at least 16), placing the entries again by their tags.
    void Grow();

    std::vector<uint64_t> slots_; // a power of two of them; 0 is an empty slot
    size_t used_ = 0;
};

} // namespace treescan::client::ldif
