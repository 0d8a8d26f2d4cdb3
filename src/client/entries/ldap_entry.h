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
// The first value of the attribute name; empty when the entry has none.
std::string_view FirstValue(const Entry& entry, std::string_view name);
// Whether the entry's objectClass values include objectClass, ASCII case ignored.
bool HasObjectClass(const Entry& entry, std::string_view objectClass);

// The attributes a server is asked for with every listing or entry read: every attribute the
// entry holds, user ones ("*") and operational ones ("+"), and by name those that some servers
// leave out of "+" (389's hasSubordinates) or that a server without "+" sends only when named.
// An export's entries are read with every attribute of the record, so both reports agree.
extern const std::vector<std::string> kEntryAttributes;

// The filter of a listing (and a count) of an entry's children: every child, and by name 389's
// ldapSubEntry children (cn=389_ds_system, CoS definitions, roles), which 389 returns only to a
// filter that names that class and counts in numSubordinates all the same.
extern const std::string kListingFilter;

} // namespace treescan::client::entries
