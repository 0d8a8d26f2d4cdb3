// The names Active Directory's SIDs and GUIDs stand for, looked up in the directory: the object
// whose objectSid a SID is, the attribute or class whose schemaIDGUID a GUID is (its
// lDAPDisplayName), the extended right, property set or validated write whose rightsGuid it is
// (its cn, under CN=Extended-Rights of the Configuration partition). Each kind is read lazily,
// with one search when first asked for, and kept; at most kMostNames of each kind are kept, so
// that memory stays bounded whatever the directory's size (the others show as their SID or
// GUID text). The well-known SIDs that no object holds (Everyone, SYSTEM, ...) are named by a
// table.
#pragma once

#include "client/entries/entry_source.h"
#include "client/entries/ldap_names.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace treescan::client::entries {

class AdDirectoryNames {
  public:
    static constexpr size_t kMostNames = 1 << 17;

    // Names from source, whose naming contexts are contexts; DNs become full names by names.
    // Both must outlive this.
    AdDirectoryNames(EntrySource& source, const NameMapper& names,
                     std::vector<std::string> contexts)
        : source_(source), names_(names), contexts_(std::move(contexts)) {}

    // The full name of the object holding the SID (its DN when it has none), or the SID's
    // well-known name; none when unknown.
    std::optional<std::string> SidName(std::string_view sid);
    // The name of the attribute, class or right a GUID text (lower-case) stands for; none when
    // unknown.
    std::optional<std::string> GuidName(std::string_view guid);

  private:
    void LoadSids();
    void LoadGuids();
    // Adds the text each entry below base (scope) that filter matches yields, by key.
    void Collect(const std::string& base, uint32_t scope, const FilterNode& filter,
                 std::unordered_map<std::string, std::string>& into,
                 std::optional<std::pair<std::string, std::string>> (*pair)(const Entry&,
                                                                            const NameMapper&));

    EntrySource& source_;
    const NameMapper& names_;
    std::vector<std::string> contexts_;
    bool sidsLoaded_ = false;
    bool guidsLoaded_ = false;
    std::unordered_map<std::string, std::string> sids_;
    std::unordered_map<std::string, std::string> guids_;
};

} // namespace treescan::client::entries
