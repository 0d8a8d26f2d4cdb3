/*
 * Works from the reader's index, so only the children of a Partitions entry are read in full. Each
 * crossRef's nCName is resolved back to an entry number, which is what callers get. The URL helper
 * stands apart from this and leaves the parsing to the LDAP URL parser.
 */
#include "client/ldif/export_partitions.h"

#include "client/directory/directory_types.h"
#include "client/entries/ldap_entry.h"
#include "client/entries/ldap_url_desc.h"

#include <algorithm>

namespace treescan::client::ldif {

namespace {

constexpr std::string_view kPartitions = "CN=Partitions,CN=Configuration,";

bool HasClass(const entries::Entry& entry, std::string_view name) {
    const entries::EntryAttribute* classes = entries::FindAttribute(entry, "objectClass");
    return classes &&
           std::any_of(classes->values.begin(), classes->values.end(),
                       [&](const std::string& value) { return NamesEqual(value, name); });
}

} // namespace

std::vector<size_t> NestedPartitionRoots(const LdifReader& reader) {
    std::vector<size_t> roots;
    for (size_t i = 0; i < reader.Size(); ++i) {
        const std::string_view dn = reader.NormalizedDn(i);
        // The prefix ends in a comma, so a DN must go on after it:
        // CN=Partitions,CN=Configuration,DC=x passes.
        if (dn.size() <= kPartitions.size() ||
            !NamesEqual(dn.substr(0, kPartitions.size()), kPartitions))
            continue;
        for (size_t child : reader.Children(i)) {
            entries::Entry crossRef;
            std::string error;
            if (!reader.ReadEntry(child, crossRef, error) || !HasClass(crossRef, "crossRef"))
                continue;
            const entries::EntryAttribute* root = entries::FindAttribute(crossRef, "nCName");
            if (!root || root->values.empty())
                continue;
            std::optional<size_t> found = reader.Find(root->values.front());
            // A root with no parent in the file already tops its own tree and is left out. The
            // search through roots keeps one that two crossRef objects name from being listed
            // twice.
            if (found && reader.Parent(*found) &&
                std::find(roots.begin(), roots.end(), *found) == roots.end())
                roots.push_back(*found);
        }
    }
    return roots;
}

std::optional<std::string> UrlDn(std::string_view url) {
    entries::UrlDescPtr desc = entries::ParseUrl(std::string(url));
    // An absent DN and an empty one both give none.
    if (!desc || desc->lud_dn == nullptr || *desc->lud_dn == '\0')
        return std::nullopt;
    return std::string(desc->lud_dn);
}

} // namespace treescan::client::ldif
