#include "client/entries/entry_directory.h"

#include "client/entries/ldap_schema.h"
#include "client/entries/sorted_children.h"

#include <algorithm>

namespace treescan::client::entries {

namespace {

// How many ids of dropped records keep their DN (about eight pages of a listing), so that an
// id a caller still holds for a moment (an iteration's object) names its entry again.
constexpr size_t kNamedAfterDrop = 4096;

} // namespace

std::unique_ptr<EntryDirectory> EntryDirectory::Create(std::unique_ptr<EntrySource> source,
                                                       std::string& error) {
    std::vector<std::string> contexts;
    entries::SubschemaTexts texts;
    if (DSCCODE code = source->NamingContexts(contexts)) {
        error = source->Name() + ": cannot read the naming contexts (" + std::to_string(code) + ")";
        return nullptr;
    }
    const entries::LdapSchema* mapped = source->MappedSchema();
    if (DSCCODE code = mapped ? 0 : source->Schema(texts)) {
        error = source->Name() + ": cannot read the schema (" + std::to_string(code) + ")";
        return nullptr;
    }
    std::optional<entries::NameMapper> names = entries::NameMapper::Create(contexts, error);
    if (!names) {
        error = source->Name() + ": " + error;
        return nullptr;
    }
    entries::LdapSchema schema = mapped ? *mapped : entries::MapSchema(texts);
    std::vector<AdValueKind> adKinds = PlanAdValues(schema);
    std::unique_ptr<EntryDirectory> directory(new EntryDirectory(
        std::move(source), std::move(schema.schema), std::move(*names), std::move(adKinds)));
    if (directory->mapping_.DecodesAdValues()) {
        directory->adNames_ = std::make_unique<AdDirectoryNames>(
            *directory->source_, directory->mapping_.Names(), contexts);
        directory->mapping_.ResolveAdNamesBy(directory->adNames_.get());
    }
    directory->dns_.Intern("", ""); // the root
    for (const std::string& context : contexts) {
        std::optional<std::string> normal = entries::NormalDn(context);
        ObjectId id = directory->dns_.Intern(context, normal.value_or(context));
        directory->dns_.MarkContext(id);
        directory->contexts_.push_back(id);
        directory->records_.Pin(id); // a naming context's record is kept for good
    }
    // A base the server does not hold (a mistyped URL) is said at once, naming it, rather than
    // by the first operation that reads it.
    for (ObjectId context : directory->contexts_) {
        const EntryRecord* record = nullptr;
        DSCCODE code = directory->Fetch(context, record);
        if (code == ERR_NO_SUCH_ENTRY) {
            error = directory->source_->Name() + ": the directory holds no entry \"" +
                    std::string(directory->dns_.Dn(context)) + "\"";
            return nullptr;
        }
    }
    return directory;
}

// ---- Schema ----------------------------------------------------------------------------------

DSCCODE EntryDirectory::AttributeDefinitions(std::span<const AttributeDef>& definitions) {
    definitions = mapping_.Definitions().attributes;
    return 0;
}

DSCCODE EntryDirectory::ClassDefinitions(std::span<const ClassDef>& definitions) {
    definitions = mapping_.Definitions().classes;
    return 0;
}

DSCCODE EntryDirectory::FindAttribute(std::string_view name, const AttributeDef*& definition) {
    // Definitions of attributes with options are made when an entry holding one is read, never
    // here: a caller may hold the span of all definitions while it looks names up.
    definition = mapping_.Definitions().FindAttribute(name);
    return 0;
}

DSCCODE EntryDirectory::FindClass(std::string_view name, const ClassDef*& definition) {
    definition = mapping_.Definitions().FindClass(name);
    return 0;
}

DSCCODE EntryDirectory::ExpandClass(const ClassDef& definition, const ClassDef*& expanded) {
    expanded = &mapping_.ExpandClass(definition, records_.Find(lastRead_));
    return 0;
}

// ---- Records ---------------------------------------------------------------------------------

DSCCODE EntryDirectory::Take(const entries::Entry& entry, ObjectId& id) {
    entries::EntryNames names;
    DSCCODE named = mapping_.Names().Describe(entry.dn, names);
    if (named == ERR_INVALID_OBJECT_NAME)
        return named;
    if (named != 0)
        return named;
    id = dns_.Intern(entry.dn, names.normal);
    std::unique_ptr<EntryRecord> record = records_.NewRecord();
    record->rdn = std::move(names.rdn);
    record->fullName = std::move(names.fullName);
    record->partition = names.context < contexts_.size() ? contexts_[names.context] : kNoObject;
    const ChildrenSaid said = mapping_.Map(entry, *record, source_->Omissions());
    if (said.hasSome) {
        // The server says only that the entry has children: their number is the size of its
        // listing, which the walk reads before it asks for it (SubordinatesOf).
        record->countPending = true;
        record->flags |= DS_CONTAINER_ENTRY;
    } else if (!said.told && source_->CountChildren(entry.dn, record->subordinates) != 0) {
        // Counting failed (e.g. on the server's size limit): the entry stays, and listing it
        // reports the failure.
        record->subordinates = 0;
    }
    if (record->subordinates > 0)
        record->flags |= DS_CONTAINER_ENTRY;
    if (dns_.IsContext(id))
        record->flags |= DS_PARTITION_ROOT;
    records_.Hold(id, std::move(record));
    return 0;
}

bool EntryDirectory::LeftOutUnnamed(const entries::Entry& entry, DSCCODE code) {
    const char* why = code == ERR_DN_TOO_LONG           ? "its full name is over 256 bytes"
                      : code == ERR_INVALID_OBJECT_NAME ? "its DN does not parse"
                                                        : nullptr;
    if (!why)
        return false;
    source_->Omissions().Record(entry.dn, std::string("entry and its subtree not reported: ") + why,
                                0);
    return true;
}

DSCCODE EntryDirectory::Load(ObjectId object, const EntryRecord*& record) {
    // The tool asks for the attributes of one object many times in a row.
    if (const EntryRecord* loaded = records_.Loaded(object)) {
        record = loaded;
        return 0;
    }
    return Fetch(object, record);
}

DSCCODE EntryDirectory::Fetch(ObjectId object, const EntryRecord*& record) {
    if (!dns_.Holds(object))
        return ERR_NO_SUCH_ENTRY;
    if (object == 0) {
        record = records_.Find(0);
        if (!record) {
            auto root = std::make_unique<EntryRecord>();
            mapping_.MapRoot(static_cast<uint32_t>(contexts_.size()), *root);
            record = records_.HoldRoot(std::move(root));
        }
        return 0;
    }
    record = records_.Find(object);
    if (!record) {
        entries::Entry entry;
        if (DSCCODE code = source_->ReadEntry(std::string(dns_.Dn(object)), entry))
            return code;
        ObjectId id = kNoObject;
        if (DSCCODE code = Take(entry, id))
            return code;
        records_.KeepRecent(id);
        Evict();
        record = records_.Find(object);
        if (!record)
            return ERR_NO_SUCH_ENTRY;
    }
    records_.SetLoaded(object, record);
    return 0;
}

// ---- Objects ---------------------------------------------------------------------------------

DSCCODE EntryDirectory::Resolve(std::string_view name, ObjectId& object) {
    object = kNoObject;
    if (servers_ && (object = servers_->Named(name)) != kNoObject)
        return 0;
    // The full name of an entry held (as the listings give them) needs no conversion.
    if (name.size() <= MAX_DN_CHARS) {
        if (ObjectId held = records_.Named(entries::WithoutTrailingDot(name)); held != kNoObject) {
            object = held;
            return 0;
        }
    }
    std::string dn;
    DSCCODE code = mapping_.Names().ToDn(name, dn);
    if (code != 0) {
        // Not a full name of this directory: the name may be typed as an LDAP DN.
        std::string_view typed = entries::WithoutTrailingDot(name);
        if (entries::EntryNames names; mapping_.Names().Describe(typed, names) == 0)
            dn.assign(typed);
        else
            return code == ERR_NO_SUCH_ENTRY ? 0 : code;
    }
    if (dn.empty()) {
        object = 0;
        return 0;
    }
    std::optional<std::string> key = entries::DnKey(dn);
    if (!key)
        return ERR_INVALID_OBJECT_NAME;
    if (ObjectId found = dns_.Find(*key); found != kNoObject) {
        object = found;
        return 0;
    }
    entries::Entry entry;
    code = source_->ReadEntry(dn, entry);
    if (code == ERR_NO_SUCH_ENTRY)
        return 0;
    if (code != 0)
        return code;
    if (DSCCODE taken = Take(entry, object))
        return taken;
    records_.KeepRecent(object);
    Evict();
    return 0;
}

DSCCODE EntryDirectory::NextPage(Listing& listing) {
    // The walk comes back to the containers once the listing is done; a server would be asked
    // for each of them again.
    for (ObjectId id : listing.page) {
        const EntryRecord* found = records_.Find(id);
        if (!source_->CheapRereads() && found && (found->flags & DS_CONTAINER_ENTRY)) {
            listing.containers.push_back(id);
            records_.Pin(id);
        }
    }
    // A caller may still read the end of the page before when it asks for the next one.
    records_.Unpin(listing.previous);
    listing.previous = std::move(listing.page);
    listing.page.clear();
    bool done = false;
    if (DSCCODE code = listing.cursor->Next(pageEntries_, done))
        return code;
    for (const entries::Entry& entry : pageEntries_) {
        ObjectId id = kNoObject;
        if (DSCCODE code = Take(entry, id)) {
            if (LeftOutUnnamed(entry, code))
                continue;
            return code;
        }
        listing.page.push_back(id);
        records_.Pin(id);
    }
    listing.last = done;
    return 0;
}

std::string EntryDirectory::ChildKey(const entries::Entry& entry) const {
    // The walk sorts a child by its rdn followed by "." and its parent's name, comparing bytes
    // with a to z folded onto A to Z; the parent's name, the same for all, decides nothing (an
    // rdn holds no unescaped "."). A DN that does not map sorts by itself; reading it fails.
    entries::EntryNames names;
    std::string key = mapping_.Names().Describe(entry.dn, names) == 0 ? names.rdn : entry.dn;
    for (char& c : key) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    key += '.';
    return key;
}

void EntryDirectory::DropListing(const Listing& listing) {
    records_.Unpin({&listing.parent, 1});
    records_.Unpin(listing.previous);
    records_.Unpin(listing.page);
    records_.Unpin(listing.containers);
}

DSCCODE EntryDirectory::StartListing(ObjectId parent, Listing*& listing) {
    // Keep the listings of the parent's ancestors only: the walk has left the others.
    const std::string_view dn = dns_.Normal(parent);
    auto left = std::stable_partition(path_.begin(), path_.end(), [&](const Listing& held) {
        const std::string_view outer = dns_.Normal(held.parent);
        return dn.size() > outer.size() && NamesEqual(dn.substr(dn.size() - outer.size()), outer) &&
               dn[dn.size() - outer.size() - 1] == ',';
    });
    for (auto it = left; it != path_.end(); ++it)
        DropListing(*it);
    path_.erase(left, path_.end());
    Listing fresh;
    fresh.parent = parent;
    const std::string listed(dns_.Dn(parent));
    auto keyOf = [this](const entries::Entry& entry) { return ChildKey(entry); };
    // A large listing of a source that has its children's DNs is sorted by them alone, and
    // each entry read once, when it is served.
    std::vector<std::string> childDns;
    size_t pageSize = 0;
    if (source_->CheapRereads() && source_->ChildDns(listed, childDns, pageSize) &&
        childDns.size() > pageSize) {
        fresh.cursor = std::make_unique<SortedChildren>(childDns, pageSize, keyOf, *source_);
    } else {
        std::unique_ptr<EntryCursor> unsorted;
        if (DSCCODE code = source_->ListChildren(listed, unsorted))
            return code;
        fresh.cursor = std::make_unique<SortedChildren>(
            std::move(unsorted), keyOf, source_->CheapRereads() ? source_.get() : nullptr);
    }
    path_.push_back(std::move(fresh));
    listing = &path_.back();
    records_.Pin(parent); // its DN names the listing while it is on the path
    if (DSCCODE code = NextPage(*listing)) {
        DropListing(path_.back());
        path_.pop_back();
        Evict();
        return code;
    }
    // The first page has read the whole listing: its size is the parent's count.
    if (std::optional<uint32_t> count = listing->cursor->Count())
        records_.SetCount(parent, *count);
    return 0;
}

uint32_t EntryDirectory::SubordinatesOf(ObjectId object) {
    for (const Listing& listing : path_) {
        if (listing.parent == object && listing.cursor->Count())
            return *listing.cursor->Count();
    }
    // Asked before the entry is listed: counted by a search of its own.
    uint32_t count = 0;
    if (source_->CountChildren(std::string(dns_.Dn(object)), count) != 0)
        count = 0; // the listing of the entry reports the failure
    records_.SetCount(object, count);
    return count;
}

void EntryDirectory::Evict() {
    const size_t before = dropped_.size();
    records_.Evict(dropped_);
    if (dropped_.size() == before)
        return;
    // The last few thousand ids dropped still name their entries, read again when asked for;
    // older ones are forgotten unless they were taken again since.
    bool forgot = false;
    for (; dropped_.size() > kNamedAfterDrop; dropped_.pop_front()) {
        if (!records_.Refers(dropped_.front())) {
            dns_.Forget(dropped_.front());
            forgot = true;
        }
    }
    if (forgot)
        CountForgotten();
}

DSCCODE EntryDirectory::Children(ObjectId parent, const Continuation& from, ChildPage& page) {
    if (!dns_.Holds(parent))
        return ERR_NO_SUCH_ENTRY;
    if (parent == 0) {
        for (ObjectId context : contexts_) {
            const EntryRecord* record = nullptr;
            if (DSCCODE code = Load(context, record))
                return code;
        }
        page = ChildPage{contexts_, {}, true};
        return 0;
    }
    // A server's paged listing of an entry costs about as much as its siblings, even when the
    // entry has no children (slapd): an entry the server says is childless is not listed.
    if (const EntryRecord* held = records_.Find(parent); held && held->childless) {
        page = ChildPage{{}, {}, true};
        return 0;
    }
    auto found = std::find_if(path_.begin(), path_.end(),
                              [&](const Listing& held) { return held.parent == parent; });
    Listing* listing = found == path_.end() ? nullptr : &*found;
    if (listing && from.position == listing->pageNumber + 1 && !listing->last) {
        if (DSCCODE code = NextPage(*listing))
            return code;
        ++listing->pageNumber;
        Evict();
    } else if (!listing || from.position != listing->pageNumber) {
        if (DSCCODE code = StartListing(parent, listing))
            return code;
        while (listing->pageNumber < from.position && !listing->last) {
            if (DSCCODE code = NextPage(*listing))
                return code;
            ++listing->pageNumber;
        }
        Evict();
    }
    page.children = listing->page;
    page.next = Continuation{listing->pageNumber + 1, 0, {}, {}};
    page.last = listing->last;
    return 0;
}

DSCCODE EntryDirectory::Info(ObjectId object, ObjectInfo& info) {
    return Described(object, true, info);
}

DSCCODE EntryDirectory::ListedInfo(ObjectId object, ObjectInfo& info) {
    return Described(object, false, info);
}

DSCCODE EntryDirectory::Described(ObjectId object, bool count, ObjectInfo& info) {
    if (servers_ && servers_->Holds(object)) {
        servers_->Describe(object, info);
        return 0;
    }
    const EntryRecord* record = nullptr;
    if (DSCCODE code = Load(object, record))
        return code;
    const uint32_t subordinates =
        record->countPending && count ? SubordinatesOf(object) : record->subordinates;
    info = ObjectInfo{};
    info.rdn = record->rdn;
    info.fullName = record->fullName;
    info.classes = record->classes;
    info.modified = record->modified;
    info.flags = record->flags;
    info.subordinates = subordinates;
    info.partition = record->partition;
    info.objectNumber = static_cast<uint32_t>(object);
    // Known once the servers are read, as they are before anyone asks for an audit status.
    if (audit_ && (record->flags & DS_CONTAINER_ENTRY) && dns_.Holds(record->partition))
        info.audited =
            audit_->Of(record->partition, dns_.Dn(record->partition)).audited.value_or(false);
    return 0;
}

DSCCODE EntryDirectory::Attributes(ObjectId object, std::span<const Attribute>& attributes) {
    NameFilter names;
    return FilteredAttributes(object, attributes, names);
}

DSCCODE EntryDirectory::FilteredAttributes(ObjectId object, std::span<const Attribute>& attributes,
                                           NameFilter& names) {
    if (servers_ && servers_->Holds(object)) {
        attributes = {};
        names = {};
        return 0;
    }
    const EntryRecord* record = nullptr;
    if (DSCCODE code = Load(object, record))
        return code;
    attributes = record->attributes;
    names = record->attributeNames;
    lastRead_ = object;
    return 0;
}

DSCCODE EntryDirectory::ObjectOfNumber(uint32_t number, ObjectId& object) {
    object = dns_.Holds(number) ? number : kNoObject;
    return 0;
}

// ---- Search ----------------------------------------------------------------------------------

DSCCODE EntryDirectory::OpenSearch(ObjectId base, uint32_t scope, const FilterNode& filter) {
    if (!dns_.Holds(base))
        return ERR_NO_SUCH_ENTRY;
    search_ = ActiveSearch{};
    search_.serial = ++searches_;
    search_.base = base;
    search_.scope = scope;
    search_.servers = base == 0 && scope == DS_SEARCH_SUBTREE && ServerObjects::Match(filter);
    if (search_.servers) {
        if (DSCCODE code = LoadServers())
            return code;
    }
    return source_->Search(std::string(dns_.Dn(base)), scope, filter, search_.cursor);
}

DSCCODE EntryDirectory::StartSearch(ObjectId base, uint32_t scope, const FilterNode& filter,
                                    Continuation& from) {
    if (DSCCODE code = OpenSearch(base, scope, filter))
        return code;
    // position: the search; end: how many matches were delivered; token: base and scope, to
    // start it again when another search ran in between.
    from = Continuation{search_.serial, 0, {}, {}};
    // Base 12 with scope 2 gives "12 2", which NextMatch splits at the space.
    from.token = std::to_string(base) + " " + std::to_string(scope);
    return 0;
}

DSCCODE EntryDirectory::NextMatch(const FilterNode& filter, Continuation& from, ObjectId& match,
                                  int32_t& examined) {
    match = kNoObject;
    if (from.position != search_.serial || !search_.cursor) {
        // Another search ran since: start this one again and skip what it delivered.
        ObjectId base = 0;
        uint32_t scope = 0;
        size_t space = from.token.find(' ');
        if (space == std::string::npos)
            return ERR_INVALID_REQUEST;
        base = std::stoull(from.token.substr(0, space));
        scope = static_cast<uint32_t>(std::stoul(from.token.substr(space + 1)));
        if (DSCCODE code = OpenSearch(base, scope, filter))
            return code;
        from.position = search_.serial;
        for (size_t skipped = 0; skipped < from.end;) {
            if (search_.next < search_.page.size()) {
                ++search_.next;
                ++skipped;
                continue;
            }
            if (search_.done)
                return 0;
            search_.next = 0;
            if (DSCCODE code = search_.cursor->Next(search_.page, search_.done))
                return code;
        }
    }
    while (true) {
        while (search_.next >= search_.page.size()) {
            if (search_.done) {
                NextServer(match);
                from.end += match != kNoObject;
                return 0;
            }
            search_.next = 0;
            if (DSCCODE code = search_.cursor->Next(search_.page, search_.done))
                return code;
        }
        const DSCCODE code = Take(search_.page[search_.next], match);
        ++search_.next;
        ++from.end;
        ++examined;
        if (code == 0)
            break;
        match = kNoObject;
        if (!LeftOutUnnamed(search_.page[search_.next - 1], code))
            return code;
    }
    records_.KeepRecent(match);
    Evict();
    return 0;
}

// ---- File servers: those the source publishes ------------------------------------------------

DSCCODE EntryDirectory::LoadServers() {
    if (servers_)
        return 0;
    std::vector<SourceServer> servers;
    if (DSCCODE code = source_->Servers(servers))
        return code;
    servers_.emplace(servers, mapping_.Names());
    audit_.emplace(std::move(servers));
    return 0;
}

void EntryDirectory::NextServer(ObjectId& match) {
    match = kNoObject;
    if (search_.servers && servers_ && search_.serversGiven < servers_->Servers().size())
        match = servers_->Servers()[search_.serversGiven++].object;
}

DSCCODE EntryDirectory::FileServers(std::span<const FileServer>& servers) {
    if (DSCCODE code = LoadServers())
        return code;
    servers = servers_->Servers();
    return 0;
}

DSCCODE EntryDirectory::PublishesAudit(ObjectId partition, AuditAnswer& answer) {
    answer = AuditAnswer{};
    if (DSCCODE code = LoadServers())
        return code;
    const PartitionAudit::Answer& audit =
        dns_.Holds(partition) ? audit_->Of(partition, dns_.Dn(partition)) : PartitionAudit::kUnheld;
    answer.server = audit.server;
    if (!audit.audited)
        answer.unpublished = audit.unread;
    return 0;
}

DSCCODE EntryDirectory::ServerOfObject(ObjectId object, std::optional<ServerId>& server) {
    server.reset();
    if (servers_ && servers_->Holds(object))
        server = object - ServerObjects::kFirstId;
    return 0;
}

DSCCODE EntryDirectory::FileServerAt(uint8_t /*transportType*/,
                                     std::span<const uint8_t> /*address*/, ObjectId& object) {
    object = kNoObject;
    return 0;
}

std::span<const Omission> EntryDirectory::Omissions() const {
    const OmissionLog& log = source_->Omissions();
    if (log.Version() != namedVersion_) {
        namedOmissions_.assign(log.All().begin(), log.All().end());
        for (Omission& omission : namedOmissions_) {
            std::string fullName;
            if (mapping_.Names().ToFullName(omission.place, fullName) == 0)
                omission.place = std::move(fullName);
        }
        // By place, so that the list does not follow the order in which a source gives entries
        // (a server and its export give them in different orders).
        std::stable_sort(namedOmissions_.begin(), namedOmissions_.end(),
                         [](const Omission& a, const Omission& b) {
                             return FoldName(a.place) < FoldName(b.place);
                         });
        namedVersion_ = log.Version();
    }
    return namedOmissions_;
}

} // namespace treescan::client::entries
