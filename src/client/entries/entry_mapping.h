// The mapping of one LDAP-shaped entry onto the record of the object the entry directory serves
// (docs/ldap-mapping.md, "The directory over the entries"): its classes and base class, the
// flags its classes give, its attributes with every value decoded by its syntax (values that do
// not parse, attributes with options, values too large for a result buffer), its modification
// time, what it says of its children, and the extras that the expansion of its base class adds
// for it (the attributes of its auxiliary classes, those an extensibleObject entry holds).
//
// The mapping owns the schema it maps by, which grows as entries are mapped (definitions of
// attributes with options and of values that do not parse are appended, positions never
// change), the name mapping that DN values are decoded by, and the answers it keeps so that the
// siblings of a listing, which mostly share their classes and attribute descriptions, cost no
// more than one of them.
#pragma once

#include "client/directory/directory_types.h"
#include "client/directory/schema.h"
#include "client/entries/ad_directory_names.h"
#include "client/entries/ad_value_plan.h"
#include "client/entries/kept_answers.h"
#include "client/entries/ldap_entry.h"
#include "client/entries/ldap_names.h"
#include "client/entries/value_cuts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace treescan::client::entries {

// Added to the name of an attribute of a syntax other than a text one whose values do not
// parse by it; the values are then served as octet strings under that name.
constexpr std::string_view kUnparsedOption = ";x-unparsed";
// Added instead to the name of an Integer or Generalized Time attribute whose values are well
// formed but lie beyond the syntax's 32-bit record; they are then served as their text.
constexpr std::string_view kTextOption = ";x-text";

// An entry as the directory serves it.
struct EntryRecord {
    std::string rdn;      // the directory's, by the name mapping
    std::string fullName; // the directory's, by the name mapping
    std::vector<std::string> classes;
    int32_t modified = 0;
    uint32_t flags = 0;
    uint32_t subordinates = 0;
    bool childless = false;            // the source says the entry has no children
    bool countPending = false;         // has children, their number not found yet
    ObjectId partition = kNoObject;    // the directory's
    std::vector<Attribute> attributes; // "Object Class" first, then in the entry's order
    NameFilter attributeNames;         // of attributes, made with them
    std::vector<std::string> extras;   // what the base class's expansion adds for it
};

// What an entry says of its children.
struct ChildrenSaid {
    // The record's subordinates and childless follow from the entry (numSubordinates, or
    // hasSubordinates FALSE); else they are the directory's to count.
    bool told = false;
    // Not told, and hasSubordinates is TRUE: a container even when counting fails.
    bool hasSome = false;
};

class EntryMapping {
  public:
    // adKinds, parallel to the schema's attributes, names the Active Directory decoder of each
    // (ad_value_plan.h); none or shorter: the plain mapping for the rest.
    EntryMapping(Schema schema, NameMapper names, std::vector<AdValueKind> adKinds = {})
        : schema_(std::move(schema)), names_(std::move(names)), adKinds_(std::move(adKinds)) {}

    // Whether some attribute is decoded as Active Directory's.
    bool DecodesAdValues() const {
        return std::any_of(adKinds_.begin(), adKinds_.end(),
                           [](AdValueKind kind) { return kind != AdValueKind::kNone; });
    }
    // The directory names that AD's SIDs and GUIDs are resolved through; null resolves none.
    void ResolveAdNamesBy(AdDirectoryNames* names) { adNames_ = names; }

    // The schema served: the source's definitions, then those added while entries were mapped.
    const Schema& Definitions() const { return schema_; }
    // The name mapping of the directory's naming contexts.
    const NameMapper& Names() const { return names_; }

    // The record of [Root], the root DSE, served as the SDK's root is: class top, a container
    // and a partition root of its own, its subordinates the naming contexts.
    void MapRoot(uint32_t contexts, EntryRecord& record) const;

    // Maps entry into record (a new one, whose attributes may hold the storage of a dropped
    // one): classes, attributes, their filter, extras, modification time, DS_ALIAS_ENTRY,
    // DS_CONTAINER_ENTRY by a container class, and the subordinates when the entry tells them.
    // The names, partition, DS_PARTITION_ROOT and a count of the children are the directory's.
    // A value cut to fit a result buffer is recorded in omissions.
    ChildrenSaid Map(const Entry& entry, EntryRecord& record, OmissionLog& omissions);

    // The expansion of a class (Schema::Expanded): made once for a class of the schema; for any
    // other, valid until the next call. When read (the record whose attributes were read last)
    // has this base class and extras, the expansion with its extras after the class's own.
    const ClassDef& ExpandClass(const ClassDef& definition, const EntryRecord* read);

  private:
    // The attributes whose values make an entry's record beside the attributes served.
    struct RecordValues {
        const std::vector<std::string>* classes = nullptr;    // objectClass
        const std::vector<std::string>* structural = nullptr; // structuralObjectClass
        const std::vector<std::string>* modified = nullptr;   // modifyTimestamp
        const std::vector<std::string>* count = nullptr;      // numSubordinates
        const std::vector<std::string>* has = nullptr;        // hasSubordinates
        bool referral = false;                                // a ref attribute
    };

    // The expansion of a class of the schema, made once; of another, into other_.
    const ClassDef& Expansion(const ClassDef& definition);
    // Works out what each of the entry's attributes is served as (lastDescriptions_) and which
    // of them make values.
    void SortAttributes(const Entry& entry, RecordValues& values);
    // The record's classes; whether one of them is a container class. Sets DS_ALIAS_ENTRY.
    bool BuildClasses(const RecordValues& values, EntryRecord& record);
    // The classes of an entry with these objectClass values and named structural classes.
    std::vector<std::string> ClassesOf(const std::vector<std::string>* classes,
                                       const std::vector<std::string>* named);
    // The record's attributes, after SortAttributes of the same entry.
    void BuildAttributes(const Entry& entry, EntryRecord& record, OmissionLog& omissions);
    void BuildExtras(EntryRecord& record);
    std::vector<std::string> ExtrasOf(const EntryRecord& record);
    // The attribute whose values do not all parse by their syntax (decoded as UnknownValues), in
    // the shape of its definition's syntax, or as octet strings under a name of their own.
    Attribute Unparsed(Attribute attribute, std::span<const std::string> values);
    // The attribute decoded by an Active Directory decoder; as text or octets under a name of
    // its own when its values do not fit the definition planned.
    void DecodeAd(AdValueKind kind, std::string_view name, std::span<const std::string> values,
                  const EntryRecord& record, Attribute& attribute);
    // Serves attribute under its name with option added, defined (once) as a read-only text or
    // octet string.
    void ServeUnder(Attribute& attribute, std::string_view option, bool text);
    // The definition of an attribute with options, made from its base attribute's when first
    // asked; null when the base is not defined.
    const AttributeDef* OptionDefinition(std::string_view name);

    Schema schema_;
    NameMapper names_;
    std::vector<AdValueKind> adKinds_;
    AdDirectoryNames* adNames_ = nullptr;

    // The expansions of classes: of the schema's, made once (schema_.classes index them); the
    // last of another class; the last expansion of the base class of the record read last with
    // its extras, the expansion it was made from (null when another class's) and the extras.
    std::vector<std::optional<ClassDef>> expansions_;
    ClassDef other_;
    ClassDef extended_;
    const ClassDef* extendedFrom_ = nullptr;
    std::vector<std::string> extendedBy_;

    // How many lists of classes, and of classes and attributes, have their answers kept.
    static constexpr size_t kKeptLists = 64;
    KeptAnswers<std::vector<std::string>> classesOf_{kKeptLists};
    KeptAnswers<std::vector<std::string>> extrasOf_{kKeptLists};
    std::string key_; // the key being looked up in those
    // The classes made last and the values they follow from.
    struct ClassesMade {
        bool made = false;
        std::vector<std::string> structural; // the structural classes named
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
    // What the descriptions at each place of the entry mapped last are served as; siblings
    // mostly hold the same descriptions in the same order. Valid while the schema holds as many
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
};

} // namespace treescan::client::entries
