/*
 * Defines what is asked for when entries are read and looks up values in an entry already held.
 * The lookups scan the attributes in order and rest on FindAttribute, which takes the first match.
 * The pointer or view returned refers into the entry, so it must not outlive the entry or a change
 * to it.
 */
#include "client/entries/ldap_entry.h"

#include <strings.h>

#include <algorithm>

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
    // Options are part of the comparison: "cn" does not find "cn;lang-en". The sizes are compared
    // first because strncasecmp, bounded by name's length, would otherwise accept a mere prefix.
    for (const EntryAttribute& attribute : entry.attributes)
        if (attribute.description.size() == name.size() &&
            strncasecmp(attribute.description.data(), name.data(), name.size()) == 0)
            return &attribute;
    return nullptr;
}

std::string_view FirstValue(const Entry& entry, std::string_view name) {
    const EntryAttribute* found = FindAttribute(entry, name);
    // An absent attribute, one without values and one whose first value is empty look the same
    // here; FindAttribute tells them apart.
    return found && !found->values.empty() ? std::string_view(found->values.front())
                                           : std::string_view();
}

bool HasObjectClass(const Entry& entry, std::string_view objectClass) {
    const EntryAttribute* classes = FindAttribute(entry, "objectClass");
    return classes && std::ranges::any_of(classes->values, [&](const std::string& value) {
               return value.size() == objectClass.size() &&
                      strncasecmp(value.data(), objectClass.data(), value.size()) == 0;
           });
}

} // namespace treescan::client::entries
