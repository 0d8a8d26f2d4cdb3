// The directory of an entry source (a live LDAP server, an LDIF export): LDAP-shaped entries
// served through the SDK's directory interface by the mapping of docs/ldap-mapping.md (names,
// schema, object information, values).
//
// What it keeps (so that memory follows the largest container, not the tree):
//  - the names of the objects it has handed out (their DNs), which the ids index;
//  - for every container on the path of the walk (each one whose listing started and that is an
//    ancestor of the container listed last), the entries of the last two pages of its listing
//    read and, unless the source rereads cheaply, its container children of the earlier pages;
//  - the last few entries read by themselves (a resolved name, a search match).
// An object out of those is read again from the source when it is asked for.
//
// An object's classes, attributes and, for the object whose attributes were read last, the
// expansion of its base class, add what the entry holds beyond its structural class: the
// attributes of its auxiliary classes, attributes an extensibleObject entry holds, and
// attributes with options ("cn;lang-en"), each served as an attribute of its own under that
// name with the base attribute's definition.
#pragma once

#include "client/directory/directory.h"
#include "client/directory/schema.h"
#include "client/entries/entry_source.h"
#include "client/entries/kept_answers.h"
#include "client/entries/ldap_names.h"

#include <deque>
#include <functional>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace treescan::client::entries {

// Added to the name of an attribute of a syntax other than a text one whose values do not
// parse by it; the values are then served as octet strings under that name.
constexpr std::string_view kUnparsedOption = ";x-unparsed";
// Added instead to the name of an Integer or Generalized Time attribute whose values are well
// formed but lie beyond the syntax's 32-bit record; they are then served as their text.
constexpr std::string_view kTextOption = ";x-text";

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

    std::span<const Omission> Omissions() const override { return source_->Omissions().All(); }

  private:
    struct Known {
        std::string_view dn;     // both in nameStore_, one text when they are equal
        std::string_view normal; // dn in ldap_dn2str's form, compared ignoring case
        bool context = false;
    };
    // An entry as the directory serves it.
    struct Record {
        std::string rdn;
        std::string fullName;
        std::vector<std::string> classes;
        int32_t modified = 0;
        uint32_t flags = 0;
        uint32_t subordinates = 0;
        bool childless = false; // the source says the entry has no children
        ObjectId partition = kNoObject;
        std::vector<Attribute> attributes;
        NameFilter attributeNames;       // of attributes, made with them
        std::vector<std::string> extras; // what the base class's expansion adds for it
    };
    // Hashes a name, so that a map keyed by std::string is searched with a std::string_view.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    // The listing of a container on the walk's path.
    struct Listing {
        ObjectId parent = kNoObject;
        std::unique_ptr<EntryCursor> cursor;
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
    };

    EntryDirectory(std::unique_ptr<EntrySource> source, entries::NameMapper names)
        : source_(std::move(source)), names_(std::move(names)) {}

    ObjectId Intern(std::string_view dn, std::string_view normal);
    // A copy of text in nameStore_, held until the directory goes.
    std::string_view Store(std::string_view text);
    // The id of the entry (interned) with its record built; 0 or the code of a failure.
    DSCCODE Take(const entries::Entry& entry, ObjectId& id);
    // The record of an object, read from the source when it is not held.
    DSCCODE Load(ObjectId object, const Record*& record);
    // Load's work for an object other than the one found last.
    DSCCODE Fetch(ObjectId object, const Record*& record);
    // An empty record, with the storage of a dropped one when there is one.
    std::unique_ptr<Record> NewRecord();
    // Holds the record of id, in place of the one held before.
    void Hold(ObjectId id, std::unique_ptr<Record> record);
    // Forgets the name of the held record of id before it is dropped.
    void Release(ObjectId id, const Record& record);
    // A record is held while something refers to it: a naming context, a page or the container
    // children of a listing on the path, a recent read. Pins count those references; a record
    // whose count falls to 0 is dropped by the next Evict.
    void Pin(ObjectId id);
    void Unpin(std::span<const ObjectId> ids);
    void DropListing(const Listing& listing);
    void KeepRecent(ObjectId object);
    // Drops the records released since the last call that nothing refers to again.
    void Evict();

    DSCCODE StartListing(ObjectId parent, Listing*& listing);
    DSCCODE NextPage(Listing& listing);
    DSCCODE OpenSearch(ObjectId base, uint32_t scope, const FilterNode& filter);

    // The expansion of a class (Schema::Expanded): made once for a class of the schema; for any
    // other, valid until the next call.
    const ClassDef& Expansion(const ClassDef& definition);
    // The attributes whose values make an entry's record beside the attributes served.
    struct RecordValues {
        const std::vector<std::string>* classes = nullptr;    // objectClass
        const std::vector<std::string>* structural = nullptr; // structuralObjectClass
        const std::vector<std::string>* modified = nullptr;   // modifyTimestamp
        const std::vector<std::string>* count = nullptr;      // numSubordinates
        const std::vector<std::string>* has = nullptr;        // hasSubordinates
        bool referral = false;                                // a ref attribute
    };
    // Works out what each of the entry's attributes is served as (lastDescriptions_) and which
    // of them make values.
    void SortAttributes(const entries::Entry& entry, RecordValues& values);
    // The record's classes; whether one of them is a container class. Sets DS_ALIAS_ENTRY.
    bool BuildClasses(const RecordValues& values, Record& record);
    // The classes of an entry with these objectClass values and named structural class.
    std::vector<std::string> ClassesOf(const std::vector<std::string>* classes,
                                       const std::string* named);
    // The record's attributes, after SortAttributes of the same entry.
    DSCCODE BuildAttributes(const entries::Entry& entry, Record& record);
    void BuildExtras(Record& record);
    std::vector<std::string> ExtrasOf(const Record& record);
    // The attribute whose values do not all parse by their syntax (decoded as UnknownValues), in
    // the shape of its definition's syntax, or as octet strings under a name of their own.
    Attribute Unparsed(Attribute attribute, std::span<const std::string> values);
    // The definition of an attribute with options, made from its base attribute's when first
    // asked; null when the base is not defined.
    const AttributeDef* OptionDefinition(std::string_view name);

    std::unique_ptr<EntrySource> source_;
    entries::NameMapper names_;
    Schema schema_;
    // The names of known_, never dropped, packed one after the other rather than one
    // allocation each.
    std::pmr::monotonic_buffer_resource nameStore_;
    std::vector<Known> known_; // ids index it; 0 is the root
    std::unordered_map<std::string_view, ObjectId, NameKeyHash, NameKeyEqual> idOfKey_;
    std::vector<ObjectId> contexts_;
    std::vector<std::optional<ClassDef>> expansions_; // schema_.classes index them
    ClassDef other_;                                  // the last expansion of another class
    // The last expansion of the base class of the entry read last with the entry's extras, the
    // expansion it was made from (null when another class's) and the extras.
    ClassDef extended_;
    const ClassDef* extendedFrom_ = nullptr;
    std::vector<std::string> extendedBy_;
    std::unordered_map<ObjectId, std::unique_ptr<Record>> records_;
    std::vector<std::unique_ptr<Record>> spare_; // dropped records whose storage serves again
    // The full name of every record held: the ids Resolve finds without converting the name.
    std::unordered_map<std::string, ObjectId, NameHash, std::equal_to<>> idOfName_;
    std::vector<Listing> path_; // outermost first
    // The entries of the page read last, kept so that the next page reuses their storage.
    std::vector<entries::Entry> pageEntries_;
    // How many lists of classes, and of classes and attributes, have their answers kept.
    static constexpr size_t kKeptLists = 64;
    entries::KeptAnswers<std::vector<std::string>> classesOf_{kKeptLists};
    entries::KeptAnswers<std::vector<std::string>> extrasOf_{kKeptLists};
    std::string key_; // the key being looked up in those
    // The classes made last and the values they follow from.
    struct ClassesMade {
        bool made = false;
        bool named = false; // a structural class named
        std::string structural;
        std::vector<std::string> values;
        std::vector<std::string> classes;
        bool containerClass = false;
        bool alias = false;
    } lastClasses_;
    // The extras made last and the classes and attribute names they follow from.
    struct ExtrasMade {
        bool made = false;
        std::vector<std::string> classes;
        std::vector<std::string> names;
        std::vector<std::string> extras;
    } lastExtras_;
    // What the descriptions at each place of the entry built last are served as; siblings mostly
    // hold the same descriptions in the same order. Valid while the schema holds as many
    // attribute definitions as it did when they were made.
    struct DescriptionMade {
        std::string description;
        bool served = false;                   // not objectClass nor an info attribute
        size_t definition = std::string::npos; // in schema_.attributes; npos for none
        // The member of RecordValues the values go to; null for none.
        const std::vector<std::string>* RecordValues::*values = nullptr;
        bool referral = false;
    };
    std::vector<DescriptionMade> lastDescriptions_;
    size_t descriptionsDefinitions_ = 0;
    std::vector<uint8_t> encoded_; // storage for the encodings of values being measured
    std::deque<ObjectId> recent_;  // the last objects read by themselves
    std::unordered_map<ObjectId, uint32_t> pins_;
    std::vector<ObjectId> released_; // ids whose pins fell to 0, for Evict
    ObjectId lastRead_ = kNoObject;
    // The record Load found last, until a record is held or dropped.
    ObjectId loadedId_ = kNoObject;
    const Record* loaded_ = nullptr;
    ActiveSearch search_;
    size_t searches_ = 0;
};

} // namespace treescan::client::entries
