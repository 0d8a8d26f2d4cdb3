/*
 * Scans in order and returns the first match, a pointer into the entry; lengths must agree, so
 * "cn" does not find "cn;lang-en".
 */
#include "client/ldap/ldap_entry.h"

#include <strings.h>

namespace treescan::client::ldap {

const Attribute* FindAttribute(const Entry& entry, std::string_view name) {
    for (const Attribute& attribute : entry.attributes)
        if (attribute.description.size() == name.size() &&
            strncasecmp(attribute.description.data(), name.data(), name.size()) == 0)
            return &attribute;
    return nullptr;
}

} // namespace treescan::client::ldap
