// The directory of an entry source (a live LDAP server, an LDIF export): LDAP-shaped entries
// served through the SDK's directory interface by the mapping of docs/ldap-mapping.md. The
// directory hands out ids, keeps records, serves listings page by page (each container's
// children in the walk's name order, sorted_children.h) and searches; the
// mapping of one entry onto its object's record (classes, flags, attributes and values, the
// extras of the base class's expansion) and the schema it maps by are EntryMapping's
// (entry_mapping.h), the DNs behind the ids InternedDns's (interned_dns.h), and the records
// held RecordCache's (record_cache.h).
//
// What it keeps (so that memory follows the largest container, not the tree):
//  - the names (DNs) of the objects held and of the last few thousand dropped, which the ids
//    index; an older id is forgotten and names nothing again (ids are never given twice);
//  - for every container on the path of the walk (each one whose listing started and that is an
//    ancestor of the container listed last), the entries of the last two pages of its listing
//    read and, unless the source rereads cheaply, its container children of the earlier pages;
//  - the last few entries read by themselves (a resolved name, a search match).
// An object out of those is read again from the source when it is asked for. A container whose
// source says only that it has children is counted by its own listing (its size), which the
// walk reads before the container's header.
//
// An object's classes, attributes and, for the object whose attributes were read last, the
// expansion of its base class, add what the entry holds beyond its structural class: the
// attributes of its auxiliary classes, attributes an extensibleObject entry holds, and
// attributes with options ("cn;lang-en"), each served as an attribute of its own under that
// name with the base attribute's definition.
#pragma once

#include "client/directory/directory.h"
#include "client/directory/schema.h"
#include "client/entries/entry_mapping.h"
#include "client/entries/entry_source.h"
#include "client/entries/interned_dns.h"
#include "client/entries/ldap_names.h"
#include "client/entries/partition_audit.h"
#include "client/entries/record_cache.h"
#include "client/entries/server_objects.h"
#include "client/entries/sorted_children.h"

#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::client::entries {

class EntryDirectory final : public Directory {
  public:
    // The directory of source: reads its naming contexts and schema. Null, with one line in
    // error, when the source fails or a naming context is not a DN.
    static std::unique_ptr<EntryDirectory> Create(std::unique_ptr<EntrySource> source,
                                                  std::string& error);

    DSCCODE AttributeDefinitions(std::span<const AttributeDef>& definitions) override;
    DSCCODE ClassDefinitions(std::span<const ClassDef>& definitions) override;
    DSCCODE FindAttribute(std::string_view name, const AttributeDef*& definition) override;
    DSCCODE FindClass(std::string_view name, const ClassDef*& definition) override;
    DSCCODE ExpandClass(const ClassDef& definition, const ClassDef*& expanded) override;

    DSCCODE Resolve(std::string_view name, ObjectId& object) override;
    DSCCODE Children(ObjectId parent, const Continuation& from, ChildPage& page) override;
    DSCCODE Info(ObjectId object, ObjectInfo& info) override;
    // A container whose server says only that it has children has the count 0 here until it
    // is listed.
    DSCCODE ListedInfo(ObjectId object, ObjectInfo& info) override;
    DSCCODE Attributes(ObjectId object, std::span<const Attribute>& attributes) override;
    DSCCODE FilteredAttributes(ObjectId object, std::span<const Attribute>& attributes,
                               NameFilter& names) override;
    DSCCODE ObjectOfNumber(uint32_t number, ObjectId& object) override;

    DSCCODE StartSearch(ObjectId base, uint32_t scope, const FilterNode& filter,
                        Continuation& from) override;
    DSCCODE NextMatch(const FilterNode& filter, Continuation& from, ObjectId& match,
                      int32_t& examined) override;

    DSCCODE FileServers(std::span<const FileServer>& servers) override;
    DSCCODE ServerOfObject(ObjectId object, std::optional<ServerId>& server) override;
    DSCCODE FileServerAt(uint8_t transportType, std::span<const uint8_t> address,
                         ObjectId& object) override;

    // The audit status the partition's server publishes (partition_audit.h).
    DSCCODE PublishesAudit(ObjectId partition, AuditAnswer& answer) override;

    // What the source left out, each place named as the directory names objects (a DN that
    // does not map keeps its LDAP form), in the order of their places.
    std::span<const Omission> Omissions() const override;

  private:
    // The listing of a container on the walk's path.
    struct Listing {
        ObjectId parent = kNoObject;
        std::unique_ptr<SortedChildren> cursor;
        size_t pageNumber = 0; // of the page held, from 0
        std::vector<ObjectId> page;
        std::vector<ObjectId> previous; // the page read before it
        bool last = false;
        std::vector<ObjectId> containers; // container children of the earlier pages
    };
    // The search NextMatch reads.
    struct ActiveSearch {
        size_t serial = 0;
        ObjectId base = kNoObject;
        uint32_t scope = 0;
        std::unique_ptr<EntryCursor> cursor;
        std::vector<entries::Entry> page;
        size_t next = 0;
        bool done = false;
        bool servers = false;    // the File Server objects follow the entries
        size_t serversGiven = 0; // of them
    };

    EntryDirectory(std::unique_ptr<EntrySource> source, Schema schema, entries::NameMapper names,
                   std::vector<AdValueKind> adKinds)
        : source_(std::move(source)),
          mapping_(std::move(schema), std::move(names), std::move(adKinds)) {}

    // The id of the entry (interned) with its record built and held; 0 or the code of a failure.
    DSCCODE Take(const entries::Entry& entry, ObjectId& id);
    // Whether code, from taking entry of a listing or search, is that the entry cannot be named
    // (its full name too long, its DN not parsing): it is then left out with its subtree and
    // recorded among the source's omissions, and its siblings are served.
    bool LeftOutUnnamed(const entries::Entry& entry, DSCCODE code);
    // The record of an object, read from the source when it is not held.
    DSCCODE Load(ObjectId object, const EntryRecord*& record);
    // Load's work for an object other than the one found last.
    DSCCODE Fetch(ObjectId object, const EntryRecord*& record);

    // The key that orders entry among its siblings as the walk orders their full names.
    std::string ChildKey(const entries::Entry& entry) const;
    DSCCODE StartListing(ObjectId parent, Listing*& listing);
    // The count of an entry whose server says only that it has children: the size of its
    // listing when the walk's path holds it, else counted now (0 when that fails).
    uint32_t SubordinatesOf(ObjectId object);
    // Info's work; count: a count still to be found is found, else given as 0.
    DSCCODE Described(ObjectId object, bool count, ObjectInfo& info);
    // Drops the records nothing refers to again and forgets their ids.
    void Evict();
    DSCCODE NextPage(Listing& listing);
    void DropListing(const Listing& listing);
    DSCCODE OpenSearch(ObjectId base, uint32_t scope, const FilterNode& filter);
    // The source's servers as objects and their audit status, read on first use.
    DSCCODE LoadServers();
    // The next File Server object of a search whose entries are done; kNoObject after the last.
    void NextServer(ObjectId& match);

    std::unique_ptr<EntrySource> source_;
    // The schema, the names and the mapping of an entry onto its record.
    EntryMapping mapping_;
    // The names of Active Directory's SIDs and GUIDs, for a directory whose values are AD's.
    std::unique_ptr<AdDirectoryNames> adNames_;
    // The source's omissions with their places as full names, made again when the log changes.
    mutable std::vector<Omission> namedOmissions_;
    mutable uint64_t namedVersion_ = 0;
    InternedDns dns_;              // 0 is the root
    std::deque<ObjectId> dropped_; // ids of records dropped, the last first forgotten
    std::vector<ObjectId> contexts_;
    RecordCache records_;
    ObjectId lastRead_ = kNoObject; // whose attributes were read last
    std::vector<Listing> path_;     // outermost first
    // The entries of the page read last, kept so that the next page reuses their storage.
    std::vector<entries::Entry> pageEntries_;
    ActiveSearch search_;
    size_t searches_ = 0;
    std::optional<ServerObjects> servers_;
    // The audit status of each partition, from the same servers.
    std::optional<PartitionAudit> audit_;
};

} // namespace treescan::client::entries
