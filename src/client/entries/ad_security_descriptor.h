// Active Directory's nTSecurityDescriptor (syntax 1.2.840.113556.1.4.907): the self-relative
// SECURITY_DESCRIPTOR binary parsed into owner, group and the ACEs of its SACL and DACL. The
// bytes come from the network: every offset, count and size is checked against them, and a
// descriptor that does not hold together does not parse.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::client::entries {

enum AceType : uint8_t {
    kAccessAllowed = 0,
    kAccessDenied = 1,
    kSystemAudit = 2,
    kAccessAllowedObject = 5,
    kAccessDeniedObject = 6,
    kSystemAuditObject = 7,
};

struct Ace {
    uint8_t type = 0;
    uint8_t flags = 0; // inheritance and audit flags
    uint32_t mask = 0; // access rights
    // The trustee's SID text; empty for an ACE type this parser does not read (its type, flags
    // and mask are still given).
    std::string trustee;
    std::string objectType;          // the GUID text of an object ACE, when it names one
    std::string inheritedObjectType; // the same for the class that inherits the ACE
};

struct Acl {
    uint8_t revision = 0;
    std::vector<Ace> aces;
};

struct SecurityDescriptor {
    uint8_t revision = 0;
    uint16_t control = 0;
    std::string owner; // SID texts; empty when the descriptor gives none
    std::string group;
    std::optional<Acl> sacl;
    std::optional<Acl> dacl;
};

// The descriptor; none when bytes do not hold a self-relative revision-1 descriptor whose
// owner, group, ACLs and ACEs all lie within them.
std::optional<SecurityDescriptor> ParseSecurityDescriptor(std::string_view bytes);

} // namespace treescan::client::entries
