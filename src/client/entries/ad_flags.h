// Active Directory's flag words and enumerations as their number with the names of what they
// hold beside it: "66048 (NORMAL_ACCOUNT, DONT_EXPIRE_PASSWORD)".
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace treescan::client::entries {

struct FlagName {
    uint32_t bits;
    std::string_view name;
};

// The names of the flags set in bits, in the table's order, joined by ", "; the bits no name
// covers follow as one hexadecimal number ("0x00000400"). Empty when bits is 0.
std::string FlagNames(uint32_t bits, std::span<const FlagName> names);

enum class AdFlagWord {
    kUserAccountControl,
    kGroupType,
    kSystemFlags,          // the bits every object shares
    kAttributeSystemFlags, // systemFlags of an attributeSchema object (low bits named too)
    kCrossRefSystemFlags,  // systemFlags of a crossRef object (low bits named too)
    kSamAccountType,       // an enumeration: one name for the whole value
    kInstanceType,
    kSearchFlags,
};

// The flag word an attribute holds, by its LDAP name (ASCII case ignored): userAccountControl,
// groupType, systemFlags (kSystemFlags: the class decides the low bits), sAMAccountType,
// instanceType, searchFlags. None for any other attribute.
std::optional<AdFlagWord> FlagWordOf(std::string_view attribute);

// The value as AD writes it (signed decimal: groupType -2147483646) followed by the names of
// its flags in parentheses, or of its enumeration value; the number alone when no name applies.
std::string FlagWordText(AdFlagWord word, int32_t value);

} // namespace treescan::client::entries
