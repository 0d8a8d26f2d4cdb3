/*
 * Gives each attribute of an Active Directory schema the kind of decoder it needs and rewrites its
 * definition to fit what that decoder serves. PlanAdValues leaves a schema that IsAdSchema does
 * not recognise unchanged and answers kNone throughout. Otherwise KindOf chooses from the
 * attribute type and Serve edits the definition at the same index, so the schema's two lists have
 * to run in step.
 */
#include "client/entries/ad_value_plan.h"

#include "client/entries/ad_flags.h"

#include <algorithm>
#include <string_view>

namespace treescan::client::entries {

namespace {

constexpr std::string_view kAdSyntaxPrefix = "1.2.840.113556.1.4.";
constexpr std::string_view kLargeIntegerSyntax = "1.2.840.113556.1.4.906";
constexpr std::string_view kSecurityDescriptorSyntax = "1.2.840.113556.1.4.907";
constexpr std::string_view kDnBinarySyntax = "1.2.840.113556.1.4.903";
constexpr std::string_view kDnStringSyntax = "1.2.840.113556.1.4.904";
constexpr std::string_view kIntegerSyntax = "1.3.6.1.4.1.1466.115.121.1.27";
constexpr std::string_view kOctetStringSyntax = "1.3.6.1.4.1.1466.115.121.1.40";

constexpr std::string_view kSidAttributes[] = {"sIDHistory", "tokenGroups", "securityIdentifier"};
constexpr std::string_view kGuidAttributes[] = {"objectGUID", "schemaIDGUID",
                                                "attributeSecurityGUID", "invocationId"};
constexpr std::string_view kTimeAttributes[] = {
    "accountExpires", "pwdLastSet",      "lastLogon",   "lastLogonTimestamp",
    "lastLogoff",     "badPasswordTime", "lockoutTime", "creationTime"};

// Looks through all names of the type, so an alias matches too; a type without names matches
// nothing.
bool Named(const LdapAttributeType& type, std::span<const std::string_view> names) {
    return std::any_of(type.names.begin(), type.names.end(), [&](const std::string& name) {
        return std::any_of(names.begin(), names.end(),
                           [&](std::string_view known) { return NamesEqual(name, known); });
    });
}

AdValueKind KindOf(const LdapAttributeType& type) {
    const std::string_view syntax = type.syntaxOid;
    // The direct tests on name below see the first name only, or the OID when there is none,
    // unlike those that go through Named.
    const std::string_view name = type.names.empty() ? type.oid : type.names.front();
    if (syntax == kSecurityDescriptorSyntax)
        return AdValueKind::kSecurityDescriptor;
    if (syntax == kDnBinarySyntax)
        return AdValueKind::kDnBinary;
    if (syntax == kDnStringSyntax)
        return AdValueKind::kDnString;
    // Dates and plain counters share this syntax, so the name decides: pwdLastSet becomes
    // kFileTime, while uSNChanged, which is not in the list, becomes kLargeInteger.
    if (syntax == kLargeIntegerSyntax)
        return Named(type, kTimeAttributes) ? AdValueKind::kFileTime : AdValueKind::kLargeInteger;
    if (syntax == kIntegerSyntax)
        return FlagWordOf(name) ? AdValueKind::kFlagWord : AdValueKind::kInteger32;
    if (syntax == kOctetStringSyntax) {
        if (NamesEqual(name, "objectSid"))
            return AdValueKind::kOwnSid;
        if (Named(type, kSidAttributes))
            return AdValueKind::kSid;
        if (Named(type, kGuidAttributes))
            return AdValueKind::kGuid;
        if (NamesEqual(name, "logonHours"))
            return AdValueKind::kLogonHours;
    }
    // Other syntaxes end here, and so do Octet Strings whose names are not listed.
    return AdValueKind::kNone;
}

void Serve(AttributeDef& definition, AdValueKind kind) {
    switch (kind) {
    case AdValueKind::kNone:
    // An Integer keeps its numeric definition although it has a decoder: the change to text is
    // made per entry, when one of its values is negative.
    case AdValueKind::kInteger32:
        return;
    case AdValueKind::kFileTime:
        definition.syntax = SYN_TIME;
        break;
    case AdValueKind::kLogonHours:
        definition.syntax = SYN_OCTET_STRING;
        definition.flags |= DS_TIME_MAP_ATTR;
        break;
    case AdValueKind::kSecurityDescriptor:
        definition.syntax = SYN_CI_LIST;
        definition.flags &= ~DS_SINGLE_VALUED_ATTR;
        break;
    default:
        definition.syntax = SYN_CI_STRING;
        definition.flags |= DS_STRING_ATTR;
        break;
    }
    // The bound, if any, was of the LDAP form, not of the text served.
    definition.flags &= ~DS_SIZED_ATTR;
    // A SID of 16 bytes can be the 12 characters S-1-5-32-544, so a limit in bytes says nothing
    // about the text.
    definition.lower = definition.upper = 0;
}

} // namespace

bool IsAdSchema(const LdapSchema& schema) {
    return std::any_of(schema.attributeTypes.begin(), schema.attributeTypes.end(),
                       [](const LdapAttributeType& type) {
                           return std::string_view(type.syntaxOid).starts_with(kAdSyntaxPrefix);
                       });
}

std::vector<AdValueKind> PlanAdValues(LdapSchema& schema) {
    std::vector<AdValueKind> kinds(schema.schema.attributes.size(), AdValueKind::kNone);
    if (!IsAdSchema(schema))
        return kinds;
    // The lists may differ in length. With 10 definitions and 8 attribute types, the last two
    // definitions stay kNone and are not edited.
    const size_t count = std::min(kinds.size(), schema.attributeTypes.size());
    for (size_t i = 0; i < count; ++i) {
        kinds[i] = KindOf(schema.attributeTypes[i]);
        Serve(schema.schema.attributes[i], kinds[i]);
    }
    return kinds;
}

} // namespace treescan::client::entries
