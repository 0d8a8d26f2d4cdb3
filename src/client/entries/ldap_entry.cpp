#include "client/entries/ldap_entry.h"

#include <strings.h>

namespace treescan::client::entries {

const std::vector<std::string> kEntryAttributes = {"*",
                                                   "+",
                                                   "modifyTimestamp",
                                                   "numSubordinates",
                                                   "hasSubordinates",
                                                   "structuralObjectClass",
                                                   "entryDN",
                                                   "ref"};

const std::string kListingFilter = "(|(objectClass=*)(objectClass=ldapSubEntry))";

const EntryAttribute* FindAttribute(const Entry& entry, std::string_view name) {
    for (const EntryAttribute& attribute : entry.attributes)
        if (attribute.description.size() == name.size() &&
            strncasecmp(attribute.description.data(), name.data(), name.size()) == 0)
            return &attribute;
    return nullptr;
}

} // namespace treescan::client::entries
