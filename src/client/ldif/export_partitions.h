// What an export says of the directory's partitions beyond its tree of entries: the partition
// roots an Active Directory export names in its crossRef objects, and the referral records of
// an ldbsearch export.
#pragma once

#include "client/ldif/ldif_reader.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::client::ldif {

// The entries that the crossRef objects under CN=Partitions,CN=Configuration name as partition
// roots (nCName) and that lie under another entry of the export: each is a naming context of
// its own, as the server lists it (CN=Configuration under the domain's DN), in file order.
std::vector<size_t> NestedPartitionRoots(const LdifReader& reader);

// The DN of an LDAP URL ("ldap:///CN=Configuration,DC=x??base"), percent-decoded; none when
// the URL has no DN part.
std::optional<std::string> UrlDn(std::string_view url);

} // namespace treescan::client::ldif
