/*
 * Builds a Schema from YAML definitions, either the built-in base or a snapshot's own section laid
 * over it. Reading and merging are separate steps: ReadSchemaMapping first collects all
 * definitions with their positions, then Merge adds them to the schema and resolves the names that
 * classes refer to. This lets the keys of the section, and the definitions in it, come in any
 * order. ReadSchemaSection must merge the base before the section's entries, because a later
 * definition replaces an earlier one of the same name.
 */
#include "client/snapshot/snapshot_schema.h"

#include "client/snapshot/snapshot_loader.h"
#include "client/snapshot/snapshot_scalars.h"

#include <array>
#include <unordered_set>

namespace treescan::client {

namespace {

// Stored as the source of errors raised while loading the built-in schema, so their positions are
// not taken for positions in the snapshot.
constexpr std::string_view kBaseSchemaSource = "base_schema.yaml";

// The place of a letter is its bit number: "Sv" is 1, "Z" is 2 and "Rp", the eleventh, is 1024.
// Reordering the table changes the flags that snapshots produce.
constexpr std::array<std::string_view, 11> kAttributeFlagLetters = {
    "Sv", "Z", "Nr", "Ro", "H", "St", "Y", "Pr", "Sr", "W", "Rp"};
// Numbered separately from the attribute letters: "C" is 1 and "Ac" is 16.
constexpr std::array<std::string_view, 5> kClassFlagLetters = {"C", "E", "Nr", "An", "Ac"};

// The five item lists of a class, in delivery order, and what their items name.
constexpr std::array<std::string_view, 5> kItemKeys = {"super", "containment", "naming",
                                                       "mandatory", "optional"};
// The list numbers are the positions in kItemKeys, and also the class keys less 2 in
// ReadClassEntry. All three must keep the same order.
std::vector<std::string>& ItemList(ClassDef& cls, size_t list) {
    switch (list) {
    case 0:
        return cls.super;
    case 1:
        return cls.containment;
    case 2:
        return cls.naming;
    case 3:
        return cls.mandatory;
    default:
        return cls.optional;
    }
}
// The first two lists, super and containment, refer to classes; the other three refer to
// attributes.
bool ItemsNameClasses(size_t list) {
    return list < 2;
}

struct AttributeEntry {
    AttributeDef def;
    SourcePos pos;
};

// itemPos[list][i] is the position of item i of that list, kept beside the definition because
// Merge moves def into the schema before it checks the items.
struct ClassEntry {
    ClassDef def;
    SourcePos pos;
    std::array<std::vector<SourcePos>, 5> itemPos;
};

struct SchemaEntries {
    std::vector<AttributeEntry> attributes;
    std::vector<ClassEntry> classes;
};

std::string ReadSchemaName(const YamlNode& node, std::string_view what) {
    std::string_view name = ExpectText(node, what);
    if (name.empty())
        Fail(node.pos, std::string(what) + " expects a name, found an empty text");
    if (name.size() > MAX_SCHEMA_NAME_CHARS)
        Fail(node.pos, "name " + Quoted(name) + " is longer than " +
                           std::to_string(MAX_SCHEMA_NAME_CHARS) + " characters");
    return std::string(name);
}

// Flags as a number, or as a list of the legend's letters, each standing for the next bit.
template <size_t N>
uint32_t ReadFlags(YamlEventReader& reader, const YamlNode& node,
                   const std::array<std::string_view, N>& letters) {
    // A number is taken as it stands, with no check that its bits have a letter.
    if (node.kind != NodeKind::Sequence)
        return Expect32(node, "\"flags\"");
    uint32_t flags = 0;
    while (!reader.AtCollectionEnd()) {
        YamlNode item = reader.Next();
        std::string_view letter = ExpectText(item, "\"flags\"");
        size_t bit = 0;
        while (bit < N && letters[bit] != letter)
            ++bit;
        if (bit == N)
            Fail(item.pos, "unknown flag " + Quoted(letter));
        // The list [Sv, Nr] gives 1 | 4 = 5 for an attribute. Repeating a letter changes nothing,
        // and an empty list gives 0.
        flags |= 1u << bit;
    }
    return flags;
}

AttributeEntry ReadAttributeEntry(YamlEventReader& reader, const YamlNode& node) {
    static constexpr std::string_view kWhat = "an attribute definition";
    static constexpr std::array<std::string_view, 5> kKeys = {"name", "syntax", "flags", "lower",
                                                              "upper"};
    AttributeEntry entry;
    // Starts at the definition and moves to the name once that is read, so that a "defined twice"
    // error points at the name.
    entry.pos = node.pos;
    KeySet given = ReadFields(reader, node, kKeys, kWhat, [&](size_t index, const YamlNode& key) {
        YamlNode value = reader.Next();
        std::string what = KeyLabel(key.text);
        switch (index) {
        case 0:
            entry.def.name = ReadSchemaName(value, what);
            entry.pos = value.pos;
            break;
        case 1:
            entry.def.syntax =
                static_cast<uint32_t>(ExpectInteger(value, 0, SYNTAX_COUNT - 1, what));
            break;
        case 2:
            entry.def.flags = ReadFlags(reader, value, kAttributeFlagLetters);
            break;
        case 3:
            entry.def.lower = Expect32(value, what);
            break;
        default:
            entry.def.upper = Expect32(value, what);
            break;
        }
    });
    // Only name and syntax are required; the other fields keep the initial values of AttributeDef.
    RequireKey(given, kKeys, 0, node, kWhat);
    RequireKey(given, kKeys, 1, node, kWhat);
    return entry;
}

ClassEntry ReadClassEntry(YamlEventReader& reader, const YamlNode& node) {
    static constexpr std::string_view kWhat = "a class definition";
    static constexpr std::array<std::string_view, 7> kKeys = {
        "name", "flags", "super", "containment", "naming", "mandatory", "optional"};
    ClassEntry entry;
    entry.pos = node.pos;
    KeySet given = ReadFields(reader, node, kKeys, kWhat, [&](size_t index, const YamlNode& key) {
        YamlNode value = reader.Next();
        std::string what = KeyLabel(key.text);
        if (index == 0) {
            entry.def.name = ReadSchemaName(value, what);
            entry.pos = value.pos;
            return;
        }
        if (index == 1) {
            entry.def.flags = ReadFlags(reader, value, kClassFlagLetters);
            return;
        }
        // The keys from "super" on are in the order of kItemKeys, so key 2 is list 0 and key 6 is
        // list 4.
        size_t list = index - 2;
        ExpectKind(value, NodeKind::Sequence, what);
        while (!reader.AtCollectionEnd()) {
            YamlNode item = reader.Next();
            // Both vectors grow together, as Merge uses one index for the item and its position.
            // Whether the name is defined cannot be checked yet, since its definition may follow.
            ItemList(entry.def, list).push_back(ReadSchemaName(item, what));
            entry.itemPos[list].push_back(item.pos);
        }
    });
    RequireKey(given, kKeys, 0, node, kWhat);
    return entry;
}

// Each call of readEntry must consume its whole entry, or the next end check would look at the
// middle of it.
template <typename Entry, typename ReadEntry>
void ReadEntryList(YamlEventReader& reader, const YamlNode& node, std::string_view what,
                   std::vector<Entry>& entries, ReadEntry readEntry) {
    ExpectKind(node, NodeKind::Sequence, what);
    while (!reader.AtCollectionEnd())
        entries.push_back(readEntry(reader, reader.Next()));
}

// Reads a mapping of `attributes` and `classes` (and `base`, when base is given).
SchemaEntries ReadSchemaMapping(YamlEventReader& reader, const YamlNode& node, std::string* base) {
    static constexpr std::array<std::string_view, 3> kKeys = {"attributes", "classes", "base"};
    // Without a base pointer the key "base" is outside the set and fails as unknown. The last
    // branch below is therefore reached only when base can be written to.
    std::span<const std::string_view> keys(kKeys.data(), base ? 3 : 2);
    SchemaEntries entries;
    ReadFields(reader, node, keys, "the schema", [&](size_t index, const YamlNode& key) {
        YamlNode value = reader.Next();
        if (index == 0) {
            ReadEntryList(reader, value, KeyLabel(key.text), entries.attributes,
                          ReadAttributeEntry);
        } else if (index == 1) {
            ReadEntryList(reader, value, KeyLabel(key.text), entries.classes, ReadClassEntry);
        } else {
            *base = ExpectText(value, KeyLabel(key.text));
            if (*base != "standard" && *base != "none")
                Fail(value.pos, "\"base\" expects standard or none, found " + Quoted(*base));
        }
    });
    return entries;
}

// Adds def, or replaces the definition of the same name; gives its index.
template <typename Def> size_t Define(std::vector<Def>& defs, SchemaNameIndex& index, Def def) {
    // emplace stores the current size only if the folded name is new; otherwise slot refers to the
    // existing index and the size is ignored.
    auto [slot, added] = index.emplace(FoldName(def.name), defs.size());
    if (added)
        defs.push_back(std::move(def));
    else
        defs[slot->second] = std::move(def);
    return slot->second;
}

// The definition's spelling of a class item, or null when nothing of that name is defined.
const std::string* CanonicalItem(const Schema& schema, size_t list, const std::string& item) {
    if (ItemsNameClasses(list)) {
        const ClassDef* cls = schema.FindClass(item);
        return cls ? &cls->name : nullptr;
    }
    const AttributeDef* attr = schema.FindAttribute(item);
    return attr ? &attr->name : nullptr;
}

// Adds the entries to the schema, replacing definitions of the same name, and checks that
// every class item names a definition, storing it in the definition's spelling.
void Merge(Schema& schema, SchemaEntries& entries) {
    // Tracks names within this set of entries only. A name given twice in one section is an error,
    // while one already in the schema from the base is meant to be replaced.
    std::unordered_set<std::string> given;
    for (AttributeEntry& entry : entries.attributes) {
        if (!given.insert(FoldName(entry.def.name)).second)
            Fail(entry.pos, "attribute " + Quoted(entry.def.name) + " is defined twice");
        Define(schema.attributes, schema.attributeIndex, std::move(entry.def));
    }
    // Classes and attributes have separate names, so a class may share its name with an attribute.
    given.clear();
    std::vector<size_t> merged;
    for (ClassEntry& entry : entries.classes) {
        if (!given.insert(FoldName(entry.def.name)).second)
            Fail(entry.pos, "class " + Quoted(entry.def.name) + " is defined twice");
        merged.push_back(Define(schema.classes, schema.classIndex, std::move(entry.def)));
    }
    // A second pass, because a class may refer to itself or to a class defined further down. It
    // visits only the classes just merged.
    for (size_t e = 0; e < entries.classes.size(); ++e) {
        const ClassEntry& entry = entries.classes[e];
        for (size_t list = 0; list < kItemKeys.size(); ++list) {
            std::vector<std::string>& items = ItemList(schema.classes[merged[e]], list);
            for (size_t i = 0; i < items.size(); ++i) {
                const std::string* canonical = CanonicalItem(schema, list, items[i]);
                if (!canonical)
                    Fail(entry.itemPos[list][i],
                         KeyLabel(kItemKeys[list]) + " of class " +
                             Quoted(schema.classes[merged[e]].name) + " names no " +
                             (ItemsNameClasses(list) ? "class: " : "attribute: ") +
                             Quoted(items[i]));
                items[i] = *canonical;
            }
        }
    }
}

} // namespace

void LoadStandardSchema(Schema& schema) {
    // Covers parsing as well as merging, since both report positions within the base schema.
    // Catching by reference and rethrowing with a plain throw keeps the changed source on the same
    // exception.
    try {
        YamlEventReader reader(kBaseSchema);
        if (!reader.BeginDocument())
            Fail({1, 1}, "the base schema is empty");
        // The null pointer forbids a "base" key here: the base schema cannot itself name another.
        SchemaEntries entries = ReadSchemaMapping(reader, reader.Next(), nullptr);
        reader.EndDocument();
        Merge(schema, entries);
    } catch (SnapshotError& error) {
        error.source = kBaseSchemaSource;
        throw;
    }
}

void ReadSchemaSection(LoadContext& context, const YamlNode& node) {
    std::string base = "standard";
    SchemaEntries entries = ReadSchemaMapping(context.reader, node, &base);
    Schema& schema = context.directory.schema;
    // Cleared only after the section has been read, so that nothing from an earlier schema
    // remains, even with base "none".
    schema = Schema{};
    if (base == "standard")
        LoadStandardSchema(schema);
    Merge(schema, entries);
    // Must come after both merges: with base "none" the section has to supply the definition, and
    // with the standard base it can still replace it with another syntax.
    CheckObjectClassDefined(schema, node.pos);
}

void CheckObjectClassDefined(const Schema& schema, SourcePos pos) {
    const AttributeDef* objectClass = schema.FindAttribute("Object Class");
    if (!objectClass)
        Fail(pos, "the schema does not define \"Object Class\"");
    if (objectClass->syntax != SYN_CLASS_NAME)
        Fail(pos, "the schema defines \"Object Class\" with syntax " +
                      std::to_string(objectClass->syntax) + "; it must be 20");
}

} // namespace treescan::client
