#include "client/entries/ad_directory_names.h"

#include "client/entries/ad_binary.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace treescan::client::entries {

namespace {

struct WellKnownSid {
    std::string_view sid;
    std::string_view name;
};
// The SIDs descriptors name that no object of the directory holds.
constexpr WellKnownSid kWellKnownSids[] = {
    {"S-1-1-0", "Everyone"},
    {"S-1-3-0", "CREATOR OWNER"},
    {"S-1-3-1", "CREATOR GROUP"},
    {"S-1-5-7", "NT AUTHORITY\\ANONYMOUS LOGON"},
    {"S-1-5-9", "NT AUTHORITY\\ENTERPRISE DOMAIN CONTROLLERS"},
    {"S-1-5-10", "NT AUTHORITY\\SELF"},
    {"S-1-5-11", "NT AUTHORITY\\Authenticated Users"},
    {"S-1-5-18", "NT AUTHORITY\\SYSTEM"},
    {"S-1-5-19", "NT AUTHORITY\\LOCAL SERVICE"},
    {"S-1-5-20", "NT AUTHORITY\\NETWORK SERVICE"},
};

using Pair = std::optional<std::pair<std::string, std::string>>;

std::string FullNameOf(const std::string& dn, const NameMapper& names) {
    std::string fullName;
    return names.ToFullName(dn, fullName) == 0 ? fullName : dn;
}

Pair SidPair(const Entry& entry, const NameMapper& names) {
    std::optional<std::string> sid = SidText(FirstValue(entry, "objectSid"));
    if (!sid)
        return std::nullopt;
    return std::pair{std::move(*sid), FullNameOf(entry.dn, names)};
}

Pair SchemaPair(const Entry& entry, const NameMapper&) {
    std::optional<std::string> guid = GuidText(FirstValue(entry, "schemaIDGUID"));
    std::string name(FirstValue(entry, "lDAPDisplayName"));
    if (!guid || name.empty())
        return std::nullopt;
    return std::pair{std::move(*guid), std::move(name)};
}

Pair RightPair(const Entry& entry, const NameMapper&) {
    std::string guid(FirstValue(entry, "rightsGuid"));
    std::string name(FirstValue(entry, "cn"));
    if (guid.empty() || name.empty())
        return std::nullopt;
    std::transform(guid.begin(), guid.end(), guid.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::pair{std::move(guid), std::move(name)};
}

FilterNode Present(std::string attribute) {
    FilterNode node;
    node.kind = FilterNode::Kind::Present;
    node.attribute = std::move(attribute);
    return node;
}

// "cn=configuration,dc=x" folded starts with prefix "cn=configuration,".
bool StartsWithRdns(const std::string& dn, std::string_view prefix) {
    std::optional<std::string> key = DnKey(dn);
    return key && key->starts_with(FoldName(prefix));
}

} // namespace

std::optional<std::string> AdDirectoryNames::SidName(std::string_view sid) {
    if (!sidsLoaded_)
        LoadSids();
    if (auto found = sids_.find(std::string(sid)); found != sids_.end())
        return found->second;
    for (const WellKnownSid& known : kWellKnownSids) {
        if (known.sid == sid)
            return std::string(known.name);
    }
    return std::nullopt;
}

std::optional<std::string> AdDirectoryNames::GuidName(std::string_view guid) {
    if (!guidsLoaded_)
        LoadGuids();
    if (auto found = guids_.find(std::string(guid)); found != guids_.end())
        return found->second;
    return std::nullopt;
}

void AdDirectoryNames::LoadSids() {
    sidsLoaded_ = true;
    Collect("", DS_SEARCH_SUBTREE, Present("objectSid"), sids_, SidPair);
}

void AdDirectoryNames::LoadGuids() {
    guidsLoaded_ = true;
    // The Schema and Configuration partitions: naming contexts of their own on a server that
    // lists them, else below the forest's domain.
    std::vector<std::string> schemas, configurations;
    for (const std::string& context : contexts_) {
        if (StartsWithRdns(context, "CN=Schema,CN=Configuration,"))
            schemas.push_back(context);
        else if (StartsWithRdns(context, "CN=Configuration,"))
            configurations.push_back(context);
    }
    if (schemas.empty() && configurations.empty()) {
        for (const std::string& context : contexts_) {
            schemas.push_back("CN=Schema,CN=Configuration," + context);
            configurations.push_back("CN=Configuration," + context);
        }
    }
    for (const std::string& schema : schemas)
        Collect(schema, DS_SEARCH_SUBORDINATES, Present("schemaIDGUID"), guids_, SchemaPair);
    for (const std::string& configuration : configurations)
        Collect("CN=Extended-Rights," + configuration, DS_SEARCH_SUBORDINATES,
                Present("rightsGuid"), guids_, RightPair);
}

void AdDirectoryNames::Collect(const std::string& base, uint32_t scope, const FilterNode& filter,
                               std::unordered_map<std::string, std::string>& into,
                               Pair (*pair)(const Entry&, const NameMapper&)) {
    // A base the directory does not hold, or a search that fails part way, leaves names
    // unresolved: they show as their SID or GUID text.
    std::unique_ptr<EntryCursor> cursor;
    if (source_.Search(base, scope, filter, cursor) != 0 || !cursor)
        return;
    std::vector<Entry> page;
    for (bool done = false; !done;) {
        if (cursor->Next(page, done) != 0)
            return;
        for (const Entry& entry : page) {
            if (into.size() >= kMostNames)
                return;
            if (Pair found = pair(entry, names_))
                into.emplace(std::move(found->first), std::move(found->second));
        }
    }
}

} // namespace treescan::client::entries
