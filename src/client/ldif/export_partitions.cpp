#include "client/ldif/export_partitions.h"

#include "client/core/hex_digit.h"
#include "client/directory/directory_types.h"
#include "client/entries/ldap_entry.h"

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
            if (found && reader.Parent(*found) &&
                std::find(roots.begin(), roots.end(), *found) == roots.end())
                roots.push_back(*found);
        }
    }
    return roots;
}

std::optional<std::string> UrlDn(std::string_view url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return std::nullopt;
    const size_t slash = url.find('/', scheme + 3);
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::string_view encoded = url.substr(slash + 1, url.find('?', slash) - slash - 1);
    std::string dn;
    for (size_t i = 0; i < encoded.size(); ++i) {
        const int high =
            encoded[i] == '%' && i + 2 < encoded.size() ? HexDigitValue(encoded[i + 1]) : -1;
        const int low = high >= 0 ? HexDigitValue(encoded[i + 2]) : -1;
        if (low >= 0) {
            dn += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            dn += encoded[i];
        }
    }
    if (dn.empty())
        return std::nullopt;
    return dn;
}

} // namespace treescan::client::ldif
