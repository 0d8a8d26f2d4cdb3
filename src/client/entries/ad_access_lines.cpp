#include "client/entries/ad_access_lines.h"

#include "client/entries/ad_flags.h"

namespace treescan::client::entries {

namespace {

constexpr FlagName kAccessRights[] = {
    {0x1, "CREATE_CHILD"},
    {0x2, "DELETE_CHILD"},
    {0x4, "LIST_CHILDREN"},
    {0x8, "SELF_WRITE"},
    {0x10, "READ_PROPERTY"},
    {0x20, "WRITE_PROPERTY"},
    {0x40, "DELETE_TREE"},
    {0x80, "LIST_OBJECT"},
    {0x100, "CONTROL_ACCESS"},
    {0x10000, "DELETE"},
    {0x20000, "READ_CONTROL"},
    {0x40000, "WRITE_DAC"},
    {0x80000, "WRITE_OWNER"},
    {0x100000, "SYNCHRONIZE"},
    {0x1000000, "ACCESS_SYSTEM_SECURITY"},
    {0x2000000, "MAXIMUM_ALLOWED"},
    {0x10000000, "GENERIC_ALL"},
    {0x20000000, "GENERIC_EXECUTE"},
    {0x40000000, "GENERIC_WRITE"},
    {0x80000000, "GENERIC_READ"},
};

constexpr FlagName kAceFlags[] = {
    {0x1, "OBJECT_INHERIT"}, {0x2, "CONTAINER_INHERIT"}, {0x4, "NO_PROPAGATE_INHERIT"},
    {0x8, "INHERIT_ONLY"},   {0x10, "INHERITED"},        {0x40, "SUCCESSFUL_ACCESS"},
    {0x80, "FAILED_ACCESS"},
};

std::string_view AceKind(uint8_t type) {
    switch (type) {
    case kAccessAllowed:
    case kAccessAllowedObject:
        return "allow";
    case kAccessDenied:
    case kAccessDeniedObject:
        return "deny";
    case kSystemAudit:
    case kSystemAuditObject:
        return "audit";
    default:
        return "";
    }
}

std::string Named(const std::string& key,
                  const std::function<std::optional<std::string>(std::string_view)>& resolve) {
    if (resolve) {
        if (std::optional<std::string> name = resolve(key))
            return *name;
    }
    return key;
}

std::string AceLine(std::string_view acl, const Ace& ace, const AdNameResolver& names) {
    std::string line(acl);
    std::string_view kind = AceKind(ace.type);
    if (kind.empty())
        line += " type " + std::to_string(ace.type);
    else
        line += " " + std::string(kind) + " " + Named(ace.trustee, names.sidName);
    std::string rights = AccessRightsText(ace.mask);
    line += ": " + (rights.empty() ? std::string("no rights") : rights);
    if (!ace.objectType.empty())
        line += "; object " + Named(ace.objectType, names.guidName);
    if (!ace.inheritedObjectType.empty())
        line += "; inherited by " + Named(ace.inheritedObjectType, names.guidName);
    std::string flags = AceFlagsText(ace.flags);
    if (!flags.empty())
        line += " (" + flags + ")";
    return line;
}

} // namespace

std::string AccessRightsText(uint32_t mask) {
    return FlagNames(mask, kAccessRights);
}

std::string AceFlagsText(uint8_t flags) {
    return FlagNames(flags, kAceFlags);
}

std::vector<std::string> AccessControlLines(const SecurityDescriptor& descriptor,
                                            const AdNameResolver& names) {
    std::vector<std::string> lines;
    if (!descriptor.owner.empty())
        lines.push_back("Owner: " + Named(descriptor.owner, names.sidName));
    if (!descriptor.group.empty())
        lines.push_back("Group: " + Named(descriptor.group, names.sidName));
    for (const auto& [acl, name] :
         {std::pair{&descriptor.sacl, "SACL"}, {&descriptor.dacl, "DACL"}}) {
        if (!*acl)
            continue;
        for (const Ace& ace : (*acl)->aces)
            lines.push_back(AceLine(name, ace, names));
    }
    return lines;
}

} // namespace treescan::client::entries
