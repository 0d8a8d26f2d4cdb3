// Entries as the session returns them: plain values, binary-safe, independent of libldap.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace treescan::client::entries {

// One attribute of an entry. The description is the attribute as the server names it, with its
// options ("cn;lang-en"); each value holds the raw bytes the server sent.
struct EntryAttribute {
    std::string description;
    std::vector<std::string> values;
};

struct Entry {
    std::string dn;
    std::vector<EntryAttribute> attributes;
};

// The attribute whose description equals name, compared without regard to case (attribute
// descriptions are case-insensitive); null when the entry has none.
const EntryAttribute* FindAttribute(const Entry& entry, std::string_view name);

// The attributes a server is asked for with every listing or entry read: all user attributes
// and the operational ones the client shows. An export's reader drops the operational
// attributes outside this list, so that an export reads as its server would answer.
extern const std::vector<std::string> kEntryAttributes;

} // namespace treescan::client::entries
