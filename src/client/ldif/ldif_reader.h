// An LDIF export (RFC 2849, entries only) indexed in one pass over the file: each entry's
// DN and where its attribute lines lie, so that values are decoded only when an entry is read.
// The rules (what is accepted, what is refused) are in docs/ldif-source.md.
#pragma once

#include "client/directory/directory_types.h"
#include "client/entries/ldap_entry.h"
#include "client/ldif/dn_table.h"
#include "client/ldif/ldif_lines.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace treescan::client::ldif {

// The variable that allows ":<" values to read file:// URLs ("1" or "yes").
constexpr const char* kFileUrlsVariable = "DS_LDIF_URLS";

// The variable that lets attribute types and object classes the schema does not know through
// ("1" or "yes"): their values are then served as unknown (syntax 0) values.
constexpr const char* kUnknownAttributesVariable = "DS_LDIF_UNKNOWN";

// The longest line, its continuation lines joined, that a file may hold: so that no value costs
// more than this beside the file (the longest value it gives is 3/4 of it in base64). A ":<"
// file may be as long.
constexpr size_t kMaxLineBytes = size_t{16} << 20;

// The longest DN: a full name holds at most 256 bytes, which no DN near this length gives, and
// the check keeps a line that is no DN (a file without LF line ends) from being parsed as one.
constexpr size_t kMaxDnBytes = 4096;

struct LdifOptions {
    bool fileUrls = false;          // read ":<" file:// values; otherwise such a line is refused
    bool unknownAttributes = false; // let what the schema does not know through
    bool bareEntries = false;       // take entries without attributes (a bare "dn: cn=schema")
};

// The options the environment sets.
LdifOptions LdifOptionsFromEnvironment();

// An attribute type or object class the entries use, where it is used first.
struct FirstUse {
    enum class Kind { AttributeType, ObjectClass };
    Kind kind;
    std::string name; // the attribute type without options, or the objectClass value
    Position at;
};

class LdifReader {
  public:
    // The index of the file at path; none with one line "path:line:column: what is wrong" (or
    // "path: reason" when the file cannot be read) in error.
    static std::optional<LdifReader> Open(const std::string& path, const LdifOptions& options,
                                          std::string& error);

    // The entries, numbered in the order of the file.
    size_t Size() const { return entries_.size(); }
    // The entry's DN as the file gives it (a base64 DN decoded).
    std::string_view Dn(size_t entry) const { return {entries_[entry].dn, entries_[entry].dnSize}; }
    // The line of the entry's "dn:".
    uint32_t DnLine(size_t entry) const { return entries_[entry].dnLine; }
    // The DN in ldap_dn2str's form, which keys the index.
    std::string_view NormalizedDn(size_t entry) const {
        return {entries_[entry].normalized, entries_[entry].normalizedSize};
    }
    // The entry whose DN is dn in any spelling (escapes, blanks after commas, ASCII case);
    // none when the file holds no such entry or dn is not a DN.
    std::optional<size_t> Find(std::string_view dn) const;
    // The entry's parent in the file; none when the file does not hold it.
    std::optional<size_t> Parent(size_t entry) const;
    // The entries whose parent is entry, in file order.
    std::span<const uint32_t> Children(size_t entry) const;
    // The children of the entry with DN parentDn; none when the file holds no such entry.
    std::optional<std::span<const uint32_t>> ChildrenOf(std::string_view parentDn) const;
    // The entries whose parent the file does not hold, in file order.
    std::span<const uint32_t> Tops() const { return tops_; }
    // The first entry of class subschema or subentry that holds attributeTypes or
    // objectClasses; none when there is none.
    std::optional<size_t> SubschemaEntry() const { return subschema_; }
    // Whether some value is a file:// URL, which a read of its entry may fail to read.
    bool HoldsUrlValues() const { return urlValues_; }

    // Every attribute type (an attribute description without its options) and object class
    // (an objectClass value) that the entries use, each once (ASCII case ignored), at its first
    // use, in file order. The subschema entry's are left out, and so are URL values.
    const std::vector<FirstUse>& FirstUses() const { return firstUses_; }
    // The URLs of the export's referral records (ldbsearch writes a "ref:" record where a
    // search met another partition), which hold no entry, in file order.
    const std::vector<std::string>& Referrals() const { return referrals_; }

    // The entry with its attributes (the lines of one description gathered in file order,
    // descriptions compared ignoring case) and their values as bytes. False with error
    // "path:line:column: what is wrong" when a file:// value cannot be read. With held, the
    // attributes of out after the entry's own are left in place, so that the caller's additions
    // reuse their storage, and held receives the number of the entry's own.
    bool ReadEntry(size_t entry, entries::Entry& out, std::string& error,
                   size_t* held = nullptr) const;
    // The same with only the attributes whose type (the description without options) wanted
    // accepts; the other lines are not decoded.
    bool ReadEntry(size_t entry, const std::function<bool(std::string_view type)>& wanted,
                   entries::Entry& out, std::string& error, size_t* held = nullptr) const;

  private:
    // What the index holds of one entry: where its names and attribute lines lie, so that an
    // entry costs these 56 bytes and its slot in byDn_ whatever its values. The names point
    // into the file's bytes or into heldDns_.
    struct EntryIndex {
        const char* dn = nullptr;
        const char* normalized = nullptr; // the DN itself when it is already in that form
        size_t bodyBegin = 0; // the attribute lines, comments among them included: these bytes
        size_t bodyEnd = 0;   // of the file; empty for an entry without attributes
        uint32_t dnSize = 0;
        uint32_t normalizedSize = 0;
        uint32_t dnLine = 0;
        uint32_t bodyLine = 0; // the line at bodyBegin
        uint32_t parent = DnTable::kNone;
    };
    class Indexer;

    // The key of an entry in byDn_.
    auto KeyOf() const {
        return [this](uint32_t entry) { return NormalizedDn(entry); };
    }

    // ReadEntry's work with wanted any callable that takes a type.
    template <typename Wanted>
    bool ReadLines(size_t entry, const Wanted& wanted, entries::Entry& out, std::string& error,
                   size_t* held) const;

    LdifReader(std::string path, std::string bytes)
        : path_(std::move(path)), file_(std::make_unique<const std::string>(std::move(bytes))) {}
    // Links parents and children once every entry is known.
    void LinkTree();
    std::string Message(Position at, std::string_view what) const;

    std::string path_;
    // The file's bytes, read whole; held apart so that they stay in place when the reader is
    // moved, which keeps the views into them valid.
    std::unique_ptr<const std::string> file_;
    // A deque, which grows without moving what it holds: no copy of the index while it grows.
    std::deque<EntryIndex> entries_;
    // DNs that are no bytes of the file (base64, folded) and normal forms that differ from the
    // file's text; a deque keeps its elements in place while it grows, so the names stay valid.
    std::deque<std::string> heldDns_;
    DnTable byDn_;
    std::vector<uint32_t> childStart_; // children of entry i: children_[childStart_[i], [i + 1])
    std::vector<uint32_t> children_;
    std::vector<uint32_t> tops_;
    std::optional<size_t> subschema_;
    bool urlValues_ = false;
    std::vector<FirstUse> firstUses_;
    std::vector<std::string> referrals_;
    // The names in firstUses_, per kind, with the entry of their first use.
    std::unordered_map<std::string, size_t, NameKeyHash, NameKeyEqual> usedTypes_;
    std::unordered_map<std::string, size_t, NameKeyHash, NameKeyEqual> usedClasses_;
    // ReadEntry's count of values per attribute filled, kept for its storage.
    mutable std::vector<uint32_t> valueCounts_;
};

} // namespace treescan::client::ldif
