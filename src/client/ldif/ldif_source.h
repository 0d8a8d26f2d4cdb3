// The entries of an LDIF export as an entry source: the file's index (ldif_reader.h) serves
// naming contexts, entries, listings and searches; the schema is the one SchemaTextsFor picks.
// The file's subschema entry is no entry of the tree. Values are decoded only when an entry is
// read, a page of a listing at a time.
#pragma once

#include "client/entries/entry_source.h"
#include "client/entries/ldap_names.h"
#include "client/entries/ldap_schema.h"
#include "client/ldif/ldif_reader.h"
#include "client/ldif/server_view.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::client::ldif {

// The entries a page of a listing or search holds at most.
constexpr size_t kLdifPageSize = 256;

// The failure of a read: a file:// value that was named at open cannot be read.
constexpr DSCCODE kUnreadableValue = ERR_SYSTEM_ERROR;

class LdifSource : public entries::EntrySource {
  public:
    // The source over the file at path, with the schema the file, schemaFiles (DS_SCHEMA's
    // value, null when not set) or the built-in schemas give. None with one line "path:line:
    // column: what is wrong" in error, also for an attribute type or object class the schema
    // does not know unless options let them through.
    static std::unique_ptr<LdifSource> Open(const std::string& path, const LdifOptions& options,
                                            const char* schemaFiles, std::string& error);

    const std::string& Name() const override { return path_; }
    bool CheapRereads() const override { return true; }
    bool ChildDns(const std::string& dn, std::vector<std::string>& dns,
                  size_t& pageSize) const override;
    DSCCODE NamingContexts(std::vector<std::string>& contexts) override;
    DSCCODE Schema(entries::SubschemaTexts& texts) override;
    const entries::LdapSchema* MappedSchema() const override { return &schema_; }
    // The subschema entry when it is no entry of the tree (none when it is, or there is none).
    std::optional<size_t> HiddenSubschema() const { return hiddenSubschema_; }
    DSCCODE ReadEntry(const std::string& dn, entries::Entry& entry) override;
    DSCCODE ListChildren(const std::string& dn,
                         std::unique_ptr<entries::EntryCursor>& cursor) override;
    DSCCODE CountChildren(const std::string& dn, uint32_t& count) override;
    DSCCODE Search(const std::string& base, uint32_t scope, const FilterNode& filter,
                   std::unique_ptr<entries::EntryCursor>& cursor) override;

    // The entry as a read of the server gives it (server_view.h); with wanted, the attributes
    // it accepts as stored (a search's filter reads them all, as the server's does).
    // kUnreadableValue when a file:// value cannot be read.
    DSCCODE Read(size_t entry, const std::function<bool(std::string_view type)>* wanted,
                 entries::Entry& out) const;

  private:
    LdifSource(std::string path, LdifReader reader, entries::SubschemaTexts texts,
               entries::NameMapper names, std::vector<size_t> tops);

    // The entries below dn (the tops for the root, ""); ERR_NO_SUCH_ENTRY when the file
    // holds no such entry.
    DSCCODE ChildrenOf(const std::string& dn, std::vector<size_t>& children) const;

    std::string path_;
    LdifReader reader_;
    entries::SubschemaTexts texts_;
    entries::LdapSchema schema_; // for searches and the server's view
    ServerView view_;
    entries::NameMapper names_;       // for DN values in filters
    std::vector<size_t> tops_;        // the naming contexts' entries
    std::vector<size_t> nestedRoots_; // those under another entry (AD's partitions), not its child
    std::optional<size_t> hiddenSubschema_; // the subschema entry when it is not in the tree
};

} // namespace treescan::client::ldif
