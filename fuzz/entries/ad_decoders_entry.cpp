/*
 * Turns one fuzz input into a choice of decoder and a list of values, and checks what the decoders
 * of Active Directory values give back. FuzzAdDecoders takes the kind and attribute name from the
 * first byte, the separator from the second and the values from the rest. Each value goes through
 * DecodersAlone first; then all go together through DecodeAdAttribute. The result is empty when
 * the promises hold, or names the one that broke.
 */
#include "client/entries/ad_access_lines.h"
#include "client/entries/ad_binary.h"
#include "client/entries/ad_dn_with_data.h"
#include "client/entries/ad_integers.h"
#include "client/entries/ad_logon_hours.h"
#include "client/entries/ad_security_descriptor.h"
#include "client/entries/ad_values.h"
#include "fuzz/entries/fuzz_entries.h"
#include "fuzz/entries/lines.h"

namespace treescan::fuzz {

namespace {

using namespace client::entries;

// The input's first byte selects by position, so a change of order or length changes what saved
// inputs test.
constexpr AdValueKind kKinds[] = {
    AdValueKind::kOwnSid,
    AdValueKind::kSid,
    AdValueKind::kGuid,
    AdValueKind::kFileTime,
    AdValueKind::kLargeInteger,
    AdValueKind::kInteger32,
    AdValueKind::kFlagWord,
    AdValueKind::kLogonHours,
    AdValueKind::kDnBinary,
    AdValueKind::kDnString,
    AdValueKind::kSecurityDescriptor,
};
constexpr const char* kFlagAttributes[] = {"userAccountControl", "groupType",    "systemFlags",
                                           "sAMAccountType",     "instanceType", "searchFlags"};

// Each decoder alone on the bytes: what it gives must lie within them.
std::string DecodersAlone(std::string_view bytes) {
    // A SID may be followed by other bytes, so used may be smaller than the input but not larger.
    size_t used = 0;
    if (SidText(bytes, &used) && used > bytes.size())
        return "a SID longer than its bytes";
    if (GuidText(bytes) && bytes.size() != kGuidBytes)
        return "a GUID of other than 16 bytes";
    if (TimeMapOfLogonHours(bytes) && bytes.size() != kLogonHoursBytes)
        return "logonHours of other than 21 bytes";
    ParseDnBinary(bytes);
    ParseDnString(bytes);
    ParseFileTime(bytes);
    ParseAdInteger32(bytes);
    if (std::optional<SecurityDescriptor> descriptor = ParseSecurityDescriptor(bytes)) {
        // Resolvers that answer for any SID or GUID, so that the lines are made with names filled
        // in.
        AdNameResolver names;
        names.sidName = [](std::string_view sid) { return std::optional<std::string>(sid); };
        names.guidName = [](std::string_view) { return std::optional<std::string>("named"); };
        size_t aces = (descriptor->sacl ? descriptor->sacl->aces.size() : 0) +
                      (descriptor->dacl ? descriptor->dacl->aces.size() : 0);
        // Each test adds 0 or 1: three ACEs with an owner and no group make 3 + 1 + 0 = 4 lines.
        size_t expected = aces + !descriptor->owner.empty() + !descriptor->group.empty();
        if (AccessControlLines(*descriptor, names).size() != expected)
            return "not one access-control line per ACE, owner and group";
    }
    return "";
}

} // namespace

std::string FuzzAdDecoders(std::string_view input) {
    if (input.size() < 2)
        return "";
    // The remainder picks the kind and the quotient the name: byte 28 gives 28 % 11 = 6,
    // kFlagWord, and 28 / 11 = 2, systemFlags. Bytes 0 to 65 reach each of the 66 pairs once.
    const AdValueKind kind = kKinds[static_cast<unsigned char>(input[0]) % std::size(kKinds)];
    const char* name = kFlagAttributes[(static_cast<unsigned char>(input[0]) / std::size(kKinds)) %
                                       std::size(kFlagAttributes)];
    const std::vector<std::string> values = SplitAt(input.substr(2), input[1]);
    for (const std::string& bytes : values) {
        if (std::string broken = DecodersAlone(bytes); !broken.empty())
            return broken;
    }
    const std::string classes[] = {"top", "attributeSchema", "crossRef"};
    const AdValueContext context{classes, nullptr, nullptr};
    client::Attribute attribute;
    const AdDecoded decoded = DecodeAdAttribute(kind, name, values, context, attribute);
    // Refusing the values is a valid outcome, and the attribute is then not checked.
    if (decoded == AdDecoded::kUnparsed)
        return "";
    // A descriptor may take several values; every other kind one value per value.
    if (kind == AdValueKind::kSecurityDescriptor ? attribute.values.size() < values.size()
                                                 : attribute.values.size() != values.size())
        return "the attribute holds " + std::to_string(attribute.values.size()) + " values for " +
               std::to_string(values.size());
    if (decoded == AdDecoded::kAsText && attribute.syntax != SYN_CI_STRING)
        return "values as text not served as text";
    return "";
}

} // namespace treescan::fuzz
