/*
 * Serves the entries of one LDIF export as a directory source. Open indexes the file, gathers the
 * schema texts and the naming contexts, and hands these to the constructor, which builds the
 * schema and the view from them. Requests name entries by DN; the reader turns a DN into an entry
 * number, and ChildrenOf or the cursors work on those numbers. Entry contents pass through Read,
 * which decodes the lines and then lets the view complete the entry. The cursors keep references
 * to the source, so it must outlive them.
 */
#include "client/ldif/ldif_source.h"

#include "client/ldif/entry_filter.h"
#include "client/ldif/export_partitions.h"
#include "client/ldif/ldif_syntax.h"
#include "client/ldif/schema_files.h"
#include "client/ldif/schema_source.h"

#include <algorithm>

namespace treescan::client::ldif {

namespace {

// The first attribute type or object class the schema does not know, as the message naming
// its use; none when it knows them all.
std::optional<std::string> UnknownUse(const LdifReader& reader, const Schema& schema,
                                      const std::string& path) {
    // Uses come in file order, so the message points at the earliest unknown name, as
    // path:line:column. Only the first is reported, even when more would follow.
    for (const FirstUse& use : reader.FirstUses()) {
        const bool type = use.kind == FirstUse::Kind::AttributeType;
        if (type ? schema.FindAttribute(use.name) != nullptr
                 : schema.FindClass(use.name) != nullptr)
            continue;
        std::string message = path + ":" + std::to_string(use.at.line) + ":" +
                              std::to_string(use.at.column) + ": " +
                              (type ? "attribute type " : "object class ") + Quoted(use.name) +
                              " is not in the schema";
        // The hint is added only when a schema file is found to define the name; otherwise the
        // message goes straight on to the variable that lets unknown names through.
        if (std::optional<std::string> file = SchemaFileDefining(type, use.name))
            message += "; " + *file + " defines it: name it in " + kSchemaVariable;
        return message + " (" + kUnknownAttributesVariable + "=1 reads it as unknown values)";
    }
    return std::nullopt;
}

// The entries of a listing, read a page at a time.
class ListCursor : public entries::EntryCursor {
  public:
    // Takes the entry numbers by value, so the listing stays fixed while it is paged.
    ListCursor(const LdifSource& source, std::vector<size_t> entries)
        : source_(source), entries_(std::move(entries)) {}

    // With 5 entries and a page size of 2, successive calls give 2, 2 and 1 entries, and the third
    // sets done. An empty listing gives an empty page with done set on the first call.
    DSCCODE Next(std::vector<entries::Entry>& page, bool& done) override {
        // The entries of the page before are read over, so that their storage serves again.
        const size_t end = std::min(entries_.size(), next_ + kLdifPageSize);
        // Entries that remain after the resize still hold the previous page's contents; Read has
        // to overwrite them.
        page.resize(end - next_);
        for (entries::Entry& entry : page) {
            if (DSCCODE code = source_.Read(entries_[next_++], nullptr, entry))
                return code;
        }
        done = next_ == entries_.size();
        return 0;
    }

  private:
    const LdifSource& source_;
    std::vector<size_t> entries_;
    size_t next_ = 0;
};

// The entries at and below the starting ones that match a filter, depth first. An entry is
// first read with only the attributes the filter reads; a match is then read whole.
class SearchCursor : public entries::EntryCursor {
  public:
    SearchCursor(const LdifSource& source, const LdifReader& reader, EntryFilter filter,
                 std::vector<size_t> start, bool subtree)
        : source_(source), reader_(reader), filter_(std::move(filter)), pending_(std::move(start)),
          subtree_(subtree) {
        // pending_ is a stack popped from the back, so the start is reversed to come out in its
        // given order. With start A, B it holds B, A; popping A and pushing its children a1, a2
        // reversed leaves B, a2, a1. The entries are visited as A, a1, a2, B.
        std::reverse(pending_.begin(), pending_.end());
        // A filter no entry can match needs no entry read, unless a read could fail (a file://
        // value), as it then must.
        if (filter_.MatchesNothing() && !reader_.HoldsUrlValues())
            pending_.clear();
    }

    DSCCODE Next(std::vector<entries::Entry>& page, bool& done) override {
        page.clear();
        entries::Entry probe;
        const std::function<bool(std::string_view)> wanted = [this](std::string_view type) {
            return filter_.Reads(type);
        };
        // The page counts matches, not entries read, so a call with a rarely matching filter may
        // go through the whole remaining tree.
        while (!pending_.empty() && page.size() < kLdifPageSize) {
            const size_t entry = pending_.back();
            pending_.pop_back();
            // Children are pushed before the entry is tested, so the descendants of an entry that
            // does not match are still searched.
            if (subtree_) {
                std::span<const uint32_t> children = reader_.Children(entry);
                pending_.insert(pending_.end(), children.rbegin(), children.rend());
            }
            if (source_.HiddenSubschema() == entry)
                continue;
            // The probe goes through Read, not straight to the reader, so the filter sees the
            // entry after the view has completed it.
            if (DSCCODE code = source_.Read(entry, &wanted, probe))
                return code;
            if (!filter_.Matches(probe))
                continue;
            if (DSCCODE code = source_.Read(entry, nullptr, page.emplace_back()))
                return code;
        }
        // When done is false, entries are left to test but none need match, so the next page can
        // come back empty with done set.
        done = pending_.empty();
        return 0;
    }

  private:
    const LdifSource& source_;
    const LdifReader& reader_;
    EntryFilter filter_;
    std::vector<size_t> pending_; // the next entry last
    bool subtree_;
};

} // namespace

// Returns null with error set when the file, the schema texts or the naming contexts cannot be
// had, or when the export uses a name the schema lacks and options do not let it through.
std::unique_ptr<LdifSource> LdifSource::Open(const std::string& path, const LdifOptions& options,
                                             const char* schemaFiles, std::string& error) {
    std::optional<LdifReader> reader = LdifReader::Open(path, options, error);
    if (!reader)
        return nullptr;
    std::optional<entries::SubschemaTexts> texts = SchemaTextsFor(*reader, schemaFiles, error);
    if (!texts)
        return nullptr;
    std::vector<size_t> tops;
    std::vector<std::string> contexts;
    // A subschema entry without a parent in the file is among the reader's tops, but is kept out
    // of both the tops and the naming contexts.
    for (size_t top : reader->Tops()) {
        if (reader->SubschemaEntry() == top)
            continue;
        tops.push_back(top);
        contexts.emplace_back(reader->Dn(top));
    }
    // An Active Directory export holds its partitions one under another; each is a naming
    // context of its own, as the server lists them.
    std::vector<size_t> nested = NestedPartitionRoots(*reader);
    for (size_t root : nested) {
        tops.push_back(root);
        contexts.emplace_back(reader->Dn(root));
    }
    std::optional<entries::NameMapper> names = entries::NameMapper::Create(contexts, error);
    if (!names)
        return nullptr;
    // The contexts were copied into strings, and the reader keeps its bytes and names in place
    // when moved, so the entry numbers and DNs gathered above still hold.
    std::unique_ptr<LdifSource> source(new LdifSource(path, std::move(*reader), std::move(*texts),
                                                      std::move(*names), std::move(tops)));
    source->nestedRoots_ = std::move(nested);
    // A referral record names entries the export went past: lacking, unless it holds them.
    for (const std::string& url : source->reader_.Referrals()) {
        std::optional<std::string> dn = UrlDn(url);
        // A URL that gives no DN is recorded under its own text.
        if (!dn || !source->reader_.Find(*dn))
            source->Omissions().Record(dn ? *dn : url,
                                       "a referral of the export: its entries are not in it", 0);
    }
    // This check needs the mapped schema, which exists only once the source is constructed.
    if (!options.unknownAttributes) {
        if (std::optional<std::string> unknown =
                UnknownUse(source->reader_, source->schema_.schema, path)) {
            error = std::move(*unknown);
            return nullptr;
        }
    }
    return source;
}

// schema_ is built from texts_ and view_ from schema_. Members are initialised in the order the
// class declares them, not the order written here, so that declaration order must be kept.
LdifSource::LdifSource(std::string path, LdifReader reader, entries::SubschemaTexts texts,
                       entries::NameMapper names, std::vector<size_t> tops)
    : path_(std::move(path)), reader_(std::move(reader)), texts_(std::move(texts)),
      schema_(entries::MapSchema(texts_)), view_(schema_), names_(std::move(names)),
      tops_(std::move(tops)) {
    // A subschema entry under an entry of the export (Active Directory's CN=Aggregate, in the
    // Schema partition) is an entry of the tree, as the server lists it; one of its own (slapd's
    // cn=Subschema) is not.
    if (std::optional<size_t> subschema = reader_.SubschemaEntry();
        subschema && !reader_.Parent(*subschema))
        hiddenSubschema_ = subschema;
}

DSCCODE LdifSource::NamingContexts(std::vector<std::string>& contexts) {
    contexts = names_.Contexts();
    return 0;
}

DSCCODE LdifSource::Schema(entries::SubschemaTexts& texts) {
    texts = texts_;
    return 0;
}

// The hidden subschema entry is answered like a DN the file does not hold.
DSCCODE LdifSource::ReadEntry(const std::string& dn, entries::Entry& entry) {
    std::optional<size_t> found = reader_.Find(dn);
    if (!found || found == hiddenSubschema_)
        return ERR_NO_SUCH_ENTRY;
    return Read(*found, nullptr, entry);
}

// A null wanted reads the whole entry; otherwise only lines whose type it accepts are decoded. A
// failed read gives kUnreadableValue, and the reader's message is not passed on.
DSCCODE LdifSource::Read(size_t entry, const std::function<bool(std::string_view type)>* wanted,
                         entries::Entry& out) const {
    std::string error;
    bool read = false;
    size_t held = 0; // the entry's own attributes; the view's additions reuse those after them
    if (wanted != nullptr) {
        read = reader_.ReadEntry(entry, *wanted, out, error, &held);
    } else {
        read = reader_.ReadEntry(entry, out, error, &held);
    }
    if (!read)
        return kUnreadableValue;
    std::span<const uint32_t> children = reader_.Children(entry);
    const bool hasChildren = std::any_of(children.begin(), children.end(),
                                         [&](size_t child) { return child != hiddenSubschema_; });
    // Must follow the read: held marks where the entry's own attributes end in out, and whatever
    // lies after them is left over from an earlier use.
    view_.Complete(reader_.NormalizedDn(entry), hasChildren, out, held, wanted);
    return 0;
}

// The empty DN stands for the root, whose children are the tops together with the nested partition
// roots. Those roots are left out below their parent in the file, so a walk by listings meets each
// one once, as a naming context.
DSCCODE LdifSource::ChildrenOf(const std::string& dn, std::vector<size_t>& children) const {
    if (dn.empty()) {
        children = tops_;
        return 0;
    }
    std::optional<size_t> found = reader_.Find(dn);
    if (!found || found == hiddenSubschema_)
        return ERR_NO_SUCH_ENTRY;
    children.clear();
    for (uint32_t child : reader_.Children(*found)) {
        if (child != hiddenSubschema_ &&
            std::find(nestedRoots_.begin(), nestedRoots_.end(), child) == nestedRoots_.end())
            children.push_back(child);
    }
    return 0;
}

// Returns false, with dns untouched, when dn names no entry; pageSize is set either way.
bool LdifSource::ChildDns(const std::string& dn, std::vector<std::string>& dns,
                          size_t& pageSize) const {
    pageSize = kLdifPageSize;
    std::vector<size_t> children;
    if (ChildrenOf(dn, children) != 0)
        return false;
    dns.clear();
    dns.reserve(children.size());
    for (size_t child : children)
        dns.emplace_back(reader_.Dn(child));
    return true;
}

DSCCODE LdifSource::ListChildren(const std::string& dn,
                                 std::unique_ptr<entries::EntryCursor>& cursor) {
    std::vector<size_t> children;
    if (DSCCODE code = ChildrenOf(dn, children))
        return code;
    cursor = std::make_unique<ListCursor>(*this, std::move(children));
    return 0;
}

// Counts through ChildrenOf, as ListChildren does, so the count agrees with what a listing goes
// through. It is left unset on failure.
DSCCODE LdifSource::CountChildren(const std::string& dn, uint32_t& count) {
    std::vector<size_t> children;
    if (DSCCODE code = ChildrenOf(dn, children))
        return code;
    count = static_cast<uint32_t>(children.size());
    return 0;
}

// The filter is prepared before the base is looked up, so a filter error is returned even when the
// base does not exist.
DSCCODE LdifSource::Search(const std::string& base, uint32_t scope, const FilterNode& filter,
                           std::unique_ptr<entries::EntryCursor>& cursor) {
    if (scope != DS_SEARCH_ENTRY && scope != DS_SEARCH_SUBORDINATES && scope != DS_SEARCH_SUBTREE)
        return ERR_INVALID_REQUEST;
    EntryFilter prepared;
    if (DSCCODE code = EntryFilter::Prepare(filter, schema_, names_, prepared))
        return code;
    std::vector<size_t> start;
    // A one-level search starts from the children and does not descend. A subtree search starts
    // from the base itself, except at the root, which has no entry of its own and so starts from
    // the tops. An entry search with an empty base leaves start empty: it succeeds and finds
    // nothing.
    if (scope == DS_SEARCH_SUBORDINATES || (scope == DS_SEARCH_SUBTREE && base.empty())) {
        if (DSCCODE code = ChildrenOf(base, start))
            return code;
    } else if (!base.empty()) {
        std::optional<size_t> found = reader_.Find(base);
        if (!found || found == hiddenSubschema_)
            return ERR_NO_SUCH_ENTRY;
        start.push_back(*found);
    }
    cursor = std::make_unique<SearchCursor>(*this, reader_, std::move(prepared), std::move(start),
                                            scope == DS_SEARCH_SUBTREE);
    return 0;
}

} // namespace treescan::client::ldif
