#include "client/entries/ad_flags.h"

#include "client/directory/directory_types.h"

#include <array>
#include <cstdio>

namespace treescan::client::entries {

namespace {

constexpr FlagName kUserAccountControl[] = {
    {0x1, "SCRIPT"},
    {0x2, "ACCOUNTDISABLE"},
    {0x8, "HOMEDIR_REQUIRED"},
    {0x10, "LOCKOUT"},
    {0x20, "PASSWD_NOTREQD"},
    {0x40, "PASSWD_CANT_CHANGE"},
    {0x80, "ENCRYPTED_TEXT_PWD_ALLOWED"},
    {0x100, "TEMP_DUPLICATE_ACCOUNT"},
    {0x200, "NORMAL_ACCOUNT"},
    {0x800, "INTERDOMAIN_TRUST_ACCOUNT"},
    {0x1000, "WORKSTATION_TRUST_ACCOUNT"},
    {0x2000, "SERVER_TRUST_ACCOUNT"},
    {0x10000, "DONT_EXPIRE_PASSWORD"},
    {0x20000, "MNS_LOGON_ACCOUNT"},
    {0x40000, "SMARTCARD_REQUIRED"},
    {0x80000, "TRUSTED_FOR_DELEGATION"},
    {0x100000, "NOT_DELEGATED"},
    {0x200000, "USE_DES_KEY_ONLY"},
    {0x400000, "DONT_REQ_PREAUTH"},
    {0x800000, "PASSWORD_EXPIRED"},
    {0x1000000, "TRUSTED_TO_AUTH_FOR_DELEGATION"},
    {0x4000000, "PARTIAL_SECRETS_ACCOUNT"},
};

constexpr FlagName kGroupType[] = {
    {0x1, "BUILTIN_LOCAL_GROUP"},     {0x2, "GLOBAL_GROUP"},     {0x4, "DOMAIN_LOCAL_GROUP"},
    {0x8, "UNIVERSAL_GROUP"},         {0x10, "APP_BASIC_GROUP"}, {0x20, "APP_QUERY_GROUP"},
    {0x80000000, "SECURITY_ENABLED"},
};

// The high bits of systemFlags mean the same on every object; the low ones depend on its class.
constexpr FlagName kSystemFlags[] = {
    {0x2000000, "DISALLOW_MOVE_ON_DELETE"}, {0x4000000, "DOMAIN_DISALLOW_MOVE"},
    {0x8000000, "DOMAIN_DISALLOW_RENAME"},  {0x10000000, "CONFIG_ALLOW_LIMITED_MOVE"},
    {0x20000000, "CONFIG_ALLOW_MOVE"},      {0x40000000, "CONFIG_ALLOW_RENAME"},
    {0x80000000, "DISALLOW_DELETE"},
};
constexpr FlagName kAttributeLowSystemFlags[] = {
    {0x1, "ATTR_NOT_REPLICATED"}, {0x2, "ATTR_REQ_PARTIAL_SET_MEMBER"},
    {0x4, "ATTR_IS_CONSTRUCTED"}, {0x8, "ATTR_IS_OPERATIONAL"},
    {0x10, "SCHEMA_BASE_OBJECT"}, {0x20, "ATTR_IS_RDN"},
};
constexpr FlagName kCrossRefLowSystemFlags[] = {
    {0x1, "CR_NTDS_NC"}, {0x2, "CR_NTDS_DOMAIN"}, {0x4, "CR_NTDS_NOT_GC_REPLICATED"}};

template <size_t N, size_t M>
constexpr std::array<FlagName, N + M> Joined(const FlagName (&first)[N],
                                             const FlagName (&second)[M]) {
    std::array<FlagName, N + M> joined{};
    for (size_t i = 0; i < N; ++i)
        joined[i] = first[i];
    for (size_t i = 0; i < M; ++i)
        joined[N + i] = second[i];
    return joined;
}
constexpr auto kAttributeSystemFlags = Joined(kAttributeLowSystemFlags, kSystemFlags);
constexpr auto kCrossRefSystemFlags = Joined(kCrossRefLowSystemFlags, kSystemFlags);

constexpr FlagName kInstanceType[] = {
    {0x1, "NC_HEAD"},  {0x2, "UNINSTANT"},  {0x4, "WRITE"},
    {0x8, "NC_ABOVE"}, {0x10, "NC_COMING"}, {0x20, "NC_GOING"},
};

constexpr FlagName kSearchFlags[] = {
    {0x1, "ATTINDEX"},
    {0x2, "PDNTATTINDEX"},
    {0x4, "ANR"},
    {0x8, "PRESERVEONDELETE"},
    {0x10, "COPY"},
    {0x20, "TUPLEINDEX"},
    {0x40, "SUBTREEATTINDEX"},
    {0x80, "CONFIDENTIAL"},
    {0x100, "NEVERVALUEAUDIT"},
    {0x200, "RODCFilteredAttribute"},
    {0x400, "EXTENDEDLINKTRACKING"},
    {0x800, "BASEONLY"},
    {0x1000, "PARTITIONSECRET"},
};

// sAMAccountType is one value, not a set of bits.
constexpr FlagName kSamAccountTypes[] = {
    {0x0, "SAM_DOMAIN_OBJECT"},
    {0x10000000, "SAM_GROUP_OBJECT"},
    {0x10000001, "SAM_NON_SECURITY_GROUP_OBJECT"},
    {0x20000000, "SAM_ALIAS_OBJECT"},
    {0x20000001, "SAM_NON_SECURITY_ALIAS_OBJECT"},
    {0x30000000, "SAM_USER_OBJECT"},
    {0x30000001, "SAM_MACHINE_ACCOUNT"},
    {0x30000002, "SAM_TRUST_ACCOUNT"},
    {0x40000000, "SAM_APP_BASIC_GROUP"},
    {0x40000001, "SAM_APP_QUERY_GROUP"},
};

struct WordAttribute {
    std::string_view attribute;
    AdFlagWord word;
};
constexpr WordAttribute kWordAttributes[] = {
    {"userAccountControl", AdFlagWord::kUserAccountControl},
    {"groupType", AdFlagWord::kGroupType},
    {"systemFlags", AdFlagWord::kSystemFlags},
    {"sAMAccountType", AdFlagWord::kSamAccountType},
    {"instanceType", AdFlagWord::kInstanceType},
    {"searchFlags", AdFlagWord::kSearchFlags},
};

std::span<const FlagName> FlagsOf(AdFlagWord word) {
    switch (word) {
    case AdFlagWord::kUserAccountControl:
        return kUserAccountControl;
    case AdFlagWord::kGroupType:
        return kGroupType;
    case AdFlagWord::kSystemFlags:
        return kSystemFlags;
    case AdFlagWord::kAttributeSystemFlags:
        return kAttributeSystemFlags;
    case AdFlagWord::kCrossRefSystemFlags:
        return kCrossRefSystemFlags;
    case AdFlagWord::kInstanceType:
        return kInstanceType;
    case AdFlagWord::kSearchFlags:
        return kSearchFlags;
    case AdFlagWord::kSamAccountType:
        break;
    }
    return {};
}

} // namespace

std::string FlagNames(uint32_t bits, std::span<const FlagName> names) {
    std::string text;
    uint32_t rest = bits;
    for (const FlagName& flag : names) {
        if ((bits & flag.bits) != flag.bits || flag.bits == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += flag.name;
        rest &= ~flag.bits;
    }
    if (rest != 0) {
        char hex[11];
        std::snprintf(hex, sizeof hex, "0x%08X", rest);
        text += text.empty() ? "" : ", ";
        text += hex;
    }
    return text;
}

std::optional<AdFlagWord> FlagWordOf(std::string_view attribute) {
    for (const WordAttribute& known : kWordAttributes)
        if (NamesEqual(attribute, known.attribute))
            return known.word;
    return std::nullopt;
}

std::string FlagWordText(AdFlagWord word, int32_t value) {
    std::string text = std::to_string(value);
    uint32_t bits = static_cast<uint32_t>(value);
    std::string names;
    if (word == AdFlagWord::kSamAccountType) {
        for (const FlagName& known : kSamAccountTypes)
            if (known.bits == bits)
                names = known.name;
    } else {
        names = FlagNames(bits, FlagsOf(word));
    }
    if (!names.empty())
        text += " (" + names + ")";
    return text;
}

} // namespace treescan::client::entries
