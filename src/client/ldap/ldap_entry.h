// Entries as the session returns them: plain values, binary-safe, independent of libldap.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace treescan::client::ldap {

// One attribute of an entry. The description is the attribute as the server names it, with its
// options ("cn;lang-en"); each value holds the raw bytes the server sent.
struct Attribute {
    std::string description;
    std::vector<std::string> values;
};

struct Entry {
    std::string dn;
    std::vector<Attribute> attributes;
};

// The attribute whose description equals name, compared without regard to case (attribute
// descriptions are case-insensitive); null when the entry has none.
const Attribute* FindAttribute(const Entry& entry, std::string_view name);

} // namespace treescan::client::ldap
