// A parsed security descriptor as the report's access-control lines: owner, group, then one
// line per ACE with its kind, trustee, rights in words, object types and inheritance flags:
//
//   Owner: TREE\Domain Admins
//   Group: TREE\Domain Admins
//   DACL allow TREE\Helpdesk: CONTROL_ACCESS; object Reset-Password; inherited by user
//        (CONTAINER_INHERIT, INHERIT_ONLY)
//
// (one line; wrapped here). SIDs and GUIDs are named through a resolver, so the mapping can
// feed it from the directory; what it does not name is shown as the SID or GUID text.
#pragma once

#include "client/entries/ad_security_descriptor.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::client::entries {

struct AdNameResolver {
    // The account a SID text names ("TREE\Helpdesk"); none when unknown.
    std::function<std::optional<std::string>(std::string_view sid)> sidName;
    // The attribute, class, property set or extended right a GUID text names; none when
    // unknown.
    std::function<std::optional<std::string>(std::string_view guid)> guidName;
};

// The rights of an access mask in words (READ_PROPERTY, WRITE_PROPERTY, CONTROL_ACCESS,
// GENERIC_ALL, ...), the directory-service rights first; bits without a name as hex.
std::string AccessRightsText(uint32_t mask);
// The flags of an ACE in words (OBJECT_INHERIT, CONTAINER_INHERIT, INHERIT_ONLY, INHERITED, ...).
std::string AceFlagsText(uint8_t flags);

// The lines of descriptor: "Owner: ...", "Group: ..." (each when present), then the SACL's and
// the DACL's ACEs in their order, one line each.
std::vector<std::string> AccessControlLines(const SecurityDescriptor& descriptor,
                                            const AdNameResolver& names);

} // namespace treescan::client::entries
