#include "client/ldif/dn_table.h"

namespace treescan::client::ldif {

namespace {

unsigned char Fold(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// Whether the "," at position at of a DN in ldap_dn2str's form is escaped: it follows an odd
// run of "\".
bool Escaped(std::string_view dn, size_t at) {
    size_t backslashes = 0;
    while (at > backslashes && dn[at - backslashes - 1] == '\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

} // namespace

uint64_t ChildDnHash(uint64_t parentHash, std::string_view rdn) {
    uint64_t hash = parentHash ^ 0xcbf29ce484222325ull; // FNV-1a from the parent's hash
    for (char c : rdn)
        hash = (hash ^ Fold(c)) * 0x100000001b3ull;
    return (hash ^ ',') * 0x100000001b3ull;
}

uint64_t DnHash(std::string_view normalized) {
    uint64_t hash = kTopDnHash;
    size_t end = normalized.size();
    for (size_t at = end; at-- > 0;) {
        if (normalized[at] != ',' || Escaped(normalized, at))
            continue;
        hash = ChildDnHash(hash, normalized.substr(at + 1, end - at - 1));
        end = at;
    }
    return ChildDnHash(hash, normalized.substr(0, end));
}

size_t ParentDnStart(std::string_view normalized) {
    // ldap_dn2str escapes every "," inside a value, so the first unescaped one ends the RDN.
    for (size_t i = 0; i < normalized.size(); ++i) {
        if (normalized[i] == '\\')
            ++i;
        else if (normalized[i] == ',')
            return i + 1;
    }
    return std::string_view::npos;
}

uint32_t DnTable::Tag(uint64_t hash) {
    hash ^= hash >> 33; // the finaliser of MurmurHash3
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return static_cast<uint32_t>(hash);
}

void DnTable::Grow() {
    std::vector<uint64_t> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, 0);
    for (uint64_t slot : old) {
        if (slot == 0)
            continue;
        size_t at = SlotTag(slot) & Mask();
        while (slots_[at] != 0)
            at = (at + 1) & Mask();
        slots_[at] = slot;
    }
}

} // namespace treescan::client::ldif
