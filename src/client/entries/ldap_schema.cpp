/*
 * Turns the text values of an LDAP subschema subentry into the client's attribute and class
 * definitions. MapSchema drives it: the ldapSyntaxes values yield a set of binary syntax OIDs,
 * libldap parses the other two lists into plain Raw structs, and those are mapped onto LdapSchema.
 * Attributes go before classes, because a class's attribute lists are resolved through the
 * attribute index. Superiors are looked up by folded name or OID among all parsed definitions, so
 * a definition may come before the one it derives from. One that fails to parse is noted in
 * problems and left out, and the rest go on.
 */
#include "client/entries/ldap_schema.h"

#include <ldap.h>
#include <ldap_schema.h>

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace treescan::client::entries {

namespace {

// Ends in its dot, so what is left of an OID without it is the bare number the table uses:
// 1.3.6.1.4.1.1466.115.121.1.15 becomes 15.
constexpr std::string_view kSyntaxPrefix = "1.3.6.1.4.1.1466.115.121.1.";

// The lookup compares oid as a whole, so the row for 5 does not match 50 or 53.
struct SyntaxRow {
    std::string_view oid; // the number after kSyntaxPrefix, or a whole OID
    uint32_t syntax;
};

// LDAP syntaxes (RFC 4517 and the OpenLDAP schema files) and the syntax IDs that show them.
constexpr std::array kSyntaxes{
    SyntaxRow{"12", SYN_DIST_NAME},    // DN
    SyntaxRow{"34", SYN_DIST_NAME},    // Name and Optional UID
    SyntaxRow{"15", SYN_CI_STRING},    // Directory String (2 with caseExactMatch)
    SyntaxRow{"26", SYN_CI_STRING},    // IA5 String (2 with caseExactIA5Match)
    SyntaxRow{"44", SYN_PR_STRING},    // Printable String
    SyntaxRow{"11", SYN_PR_STRING},    // Country String
    SyntaxRow{"36", SYN_NU_STRING},    // Numeric String
    SyntaxRow{"7", SYN_BOOLEAN},       // Boolean
    SyntaxRow{"27", SYN_INTEGER},      // Integer
    SyntaxRow{"40", SYN_OCTET_STRING}, // Octet String
    SyntaxRow{"5", SYN_OCTET_STRING},  // Binary
    SyntaxRow{"4", SYN_OCTET_STRING},  // Audio
    SyntaxRow{"8", SYN_OCTET_STRING},  // Certificate
    SyntaxRow{"9", SYN_OCTET_STRING},  // Certificate List
    SyntaxRow{"10", SYN_OCTET_STRING}, // Certificate Pair
    SyntaxRow{"28", SYN_OCTET_STRING}, // JPEG
    SyntaxRow{"49", SYN_OCTET_STRING}, // Supported Algorithm
    SyntaxRow{"1.3.6.1.4.1.4203.1.1.2", SYN_OCTET_STRING}, // authPassword
    SyntaxRow{"50", SYN_TEL_NUMBER},                       // Telephone Number
    SyntaxRow{"22", SYN_FAX_NUMBER},                       // Facsimile Telephone Number
    SyntaxRow{"41", SYN_PO_ADDRESS},                       // Postal Address
    SyntaxRow{"24", SYN_TIME},                             // Generalized Time
    SyntaxRow{"38", SYN_CI_STRING},                        // OID (20 for objectClass)
    SyntaxRow{"6", SYN_CI_STRING},                         // Bit String, shown as its '0101'B text
    SyntaxRow{"53", SYN_CI_STRING},                        // UTC Time, shown as its text
    SyntaxRow{"39", SYN_CI_STRING},                        // Other Mailbox
    SyntaxRow{"52", SYN_CI_STRING},                        // Telex Number
    SyntaxRow{"14", SYN_CI_STRING},                        // Delivery Method
    SyntaxRow{"21", SYN_CI_STRING},                        // Enhanced Guide
    SyntaxRow{"25", SYN_CI_STRING},                        // Guide
    SyntaxRow{"58", SYN_CI_STRING},                        // Substring Assertion
    SyntaxRow{"1.3.6.1.1.16.1", SYN_CI_STRING},            // UUID, in its text form
};

// A schema may give the rule by name or by OID, so both spellings are listed.
constexpr std::array<std::string_view, 2> kCaseExactMatch{"caseExactMatch", "2.5.13.5"};
constexpr std::array<std::string_view, 2> kCaseExactIA5Match{"caseExactIA5Match",
                                                             "1.3.6.1.4.1.1466.109.114.1"};

// Classes whose entries hold other entries; a class is a container class when it is one of
// them or derives from one.
constexpr std::array<std::string_view, 7> kContainerClasses{
    "organization", "organizationalUnit", "domain",          "dcObject",
    "country",      "locality",           "extensibleObject"};

bool IsOneOf(std::string_view name, std::span<const std::string_view> names) {
    for (std::string_view candidate : names) {
        if (NamesEqual(name, candidate))
            return true;
    }
    return false;
}

// Copies a null-terminated libldap array; a null list, as for an absent clause, gives an empty
// vector. The copies outlive the parsed struct that owns the originals.
std::vector<std::string> Strings(char** list) {
    std::vector<std::string> strings;
    for (size_t i = 0; list != nullptr && list[i] != nullptr; ++i)
        strings.emplace_back(list[i]);
    return strings;
}

// Building a std::string from a null pointer is undefined, and the parsers leave null for a clause
// the definition lacks. An absent clause therefore reads as empty text from here on.
std::string OrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// Deleter for unique_ptr: libldap allocates the parsed struct and its members, so they must go
// back through the matching free function, not through delete.
struct AttributeTypeFree {
    void operator()(LDAPAttributeType* type) const { ldap_attributetype_free(type); }
};
struct ObjectClassFree {
    void operator()(LDAPObjectClass* cls) const { ldap_objectclass_free(cls); }
};
struct SyntaxFree {
    void operator()(LDAPSyntax* syntax) const { ldap_syntax_free(syntax); }
};

// Lenient parsing: among other departures it accepts a definition without an OID, or with a name
// where the numeric OID belongs. The mapping below therefore cannot count on a numeric oid.
constexpr unsigned kParseFlags = LDAP_SCHEMA_ALLOW_ALL;

// A definition as the schema parsers read it. libldap 2.5's parsers step over the terminator of a
// definition that ends inside a SYNTAX length ("SYNTAX 1.2.3{12") and read on; the terminators
// added here keep that read, and where the parser stops, within the string.
class ParserInput {
  public:
    // The text is kept by reference and must outlive this object, as the loop elements passed in
    // do. The parser gets the copy: for a definition of 40 characters it holds 56, the last 16 of
    // them NUL.
    explicit ParserInput(const std::string& text) : text_(text), padded_(text) {
        padded_.append(kPadding, '\0');
    }
    const char* Text() const { return padded_.c_str(); }
    // The rest of the definition from where the parser stopped; empty when that lies past it.
    std::string_view RestAt(const char* where) const {
        // Addresses are compared as integers, because the parser's stop may lie outside the buffer
        // and ordering unrelated pointers is unspecified. The limit is the unpadded size: with 40
        // characters, offset 40 gives an empty rest through substr, and offset 41, inside the
        // padding, returns early.
        const auto start = reinterpret_cast<uintptr_t>(padded_.c_str());
        const auto at = reinterpret_cast<uintptr_t>(where);
        if (where == nullptr || at < start || at - start > text_.size())
            return {};
        return std::string_view(text_).substr(at - start);
    }
    const std::string& Definition() const { return text_; }

  private:
    static constexpr size_t kPadding = 16;
    const std::string& text_;
    std::string padded_;
};

std::string Problem(std::string_view kind, int code, const char* where, const ParserInput& input) {
    return std::string(kind) + ": " + ldap_scherr2str(code) + " at \"" +
           std::string(input.RestAt(where)) + "\" in " + input.Definition();
}

// OIDs of the syntaxes that ldapSyntaxes marks X-NOT-HUMAN-READABLE: their values are bytes.
std::unordered_set<std::string> BinarySyntaxes(const std::vector<std::string>& texts,
                                               std::vector<std::string>& problems) {
    std::unordered_set<std::string> binary;
    for (const std::string& text : texts) {
        int code = 0;
        const char* where = nullptr;
        const ParserInput input(text);
        std::unique_ptr<LDAPSyntax, SyntaxFree> syntax(
            ldap_str2syntax(input.Text(), &code, &where, kParseFlags));
        if (!syntax) {
            problems.push_back(Problem("ldapSyntaxes", code, where, input));
            continue;
        }
        for (size_t i = 0; syntax->syn_extensions && syntax->syn_extensions[i]; ++i) {
            const LDAPSchemaExtensionItem& ext = *syntax->syn_extensions[i];
            char** values = ext.lsei_values;
            // Extension and value arrays may be null, hence the tests before values[0]. Only the
            // first value counts, so X-NOT-HUMAN-READABLE 'FALSE' leaves the syntax out of the
            // set.
            if (NamesEqual(OrEmpty(ext.lsei_name), "X-NOT-HUMAN-READABLE") && values && values[0] &&
                NamesEqual(values[0], "TRUE"))
                binary.insert(syntax->syn_oid);
        }
    }
    return binary;
}

// Folded names and OIDs of definitions to their index.
template <typename Definition>
std::unordered_map<std::string, size_t> IndexOf(const std::vector<Definition>& definitions) {
    std::unordered_map<std::string, size_t> index;
    for (size_t i = 0; i < definitions.size(); ++i) {
        // emplace leaves an existing key alone, so when two definitions share a name or OID, the
        // first in the list keeps it.
        index.emplace(FoldName(definitions[i].oid), i);
        for (const std::string& name : definitions[i].names)
            index.emplace(FoldName(name), i);
    }
    return index;
}

// The fields needed from an LDAPAttributeType, before inheritance: an empty syntaxOid or equality
// means that the definition itself states none. syntaxLength is 0 when the syntax has no bound
// such as {64}.
struct RawAttribute {
    std::string oid;
    std::vector<std::string> names;
    std::string sup;
    std::string syntaxOid;
    int syntaxLength = 0;
    std::string equality;
    bool singleValue = false;
    bool noUserModification = false;
    bool operational = false;
};

// super, must and may hold names or OIDs as the definition spells them; MapClasses resolves them
// once all classes are parsed.
struct RawClass {
    std::string oid;
    std::vector<std::string> names;
    std::vector<std::string> super;
    int kind = LDAP_SCHEMA_ABSTRACT;
    std::vector<std::string> must;
    std::vector<std::string> may;
};

std::vector<RawAttribute> ParseAttributeTypes(const std::vector<std::string>& texts,
                                              std::vector<std::string>& problems) {
    std::vector<RawAttribute> parsed;
    for (const std::string& text : texts) {
        int code = 0;
        const char* where = nullptr;
        const ParserInput input(text);
        std::unique_ptr<LDAPAttributeType, AttributeTypeFree> type(
            ldap_str2attributetype(input.Text(), &code, &where, kParseFlags));
        if (!type) {
            problems.push_back(Problem("attributeTypes", code, where, input));
            continue;
        }
        // Added only after a successful parse, so positions in parsed can differ from positions in
        // texts.
        RawAttribute& raw = parsed.emplace_back();
        raw.oid = OrEmpty(type->at_oid);
        raw.names = Strings(type->at_names);
        raw.sup = OrEmpty(type->at_sup_oid);
        raw.syntaxOid = OrEmpty(type->at_syntax_oid);
        raw.syntaxLength = type->at_syntax_len;
        raw.equality = OrEmpty(type->at_equality_oid);
        raw.singleValue = type->at_single_value != 0;
        raw.noUserModification = type->at_no_user_mod != 0;
        // Any usage but userApplications counts, so directoryOperation, distributedOperation and
        // dSAOperation all set the flag.
        raw.operational = type->at_usage != LDAP_SCHEMA_USER_APPLICATIONS;
    }
    return parsed;
}

// Works like ParseAttributeTypes: the unique_ptr frees the libldap struct at the end of each pass,
// which is why the strings are copied out of it.
std::vector<RawClass> ParseObjectClasses(const std::vector<std::string>& texts,
                                         std::vector<std::string>& problems) {
    std::vector<RawClass> parsed;
    for (const std::string& text : texts) {
        int code = 0;
        const char* where = nullptr;
        const ParserInput input(text);
        std::unique_ptr<LDAPObjectClass, ObjectClassFree> cls(
            ldap_str2objectclass(input.Text(), &code, &where, kParseFlags));
        if (!cls) {
            problems.push_back(Problem("objectClasses", code, where, input));
            continue;
        }
        RawClass& raw = parsed.emplace_back();
        raw.oid = OrEmpty(cls->oc_oid);
        raw.names = Strings(cls->oc_names);
        raw.super = Strings(cls->oc_sup_oids);
        raw.kind = cls->oc_kind;
        raw.must = Strings(cls->oc_at_oids_must);
        raw.may = Strings(cls->oc_at_oids_may);
    }
    return parsed;
}

// Syntax, its length bound and the equality rule of attribute i, the missing ones taken from
// the SUP chain (which a faulty schema may close into a loop).
void Inherit(const std::vector<RawAttribute>& raw,
             const std::unordered_map<std::string, size_t>& index, size_t i,
             LdapAttributeType& type, int& syntaxLength) {
    type.syntaxOid = raw[i].syntaxOid;
    syntaxLength = raw[i].syntaxLength;
    type.equality = raw[i].equality;
    std::unordered_set<size_t> visited{i};
    size_t current = i;
    // Climbs one superior per pass until both values are known or the chain ends. For cn with SUP
    // name and neither clause of its own, the first pass takes both from name.
    while (!raw[current].sup.empty() && (type.syntaxOid.empty() || type.equality.empty())) {
        auto found = index.find(FoldName(raw[current].sup));
        // An unknown superior ends the climb with what was found so far. insert reports false for
        // an index seen before, and i is in the set from the start, so with A SUP B and B SUP A
        // the climb from A ends when B leads back to it.
        if (found == index.end() || !visited.insert(found->second).second)
            break;
        current = found->second;
        // The length moves only together with the syntax it bounds: a type with its own unbounded
        // SYNTAX keeps 0 even when its superior says {64}.
        if (type.syntaxOid.empty()) {
            type.syntaxOid = raw[current].syntaxOid;
            syntaxLength = raw[current].syntaxLength;
        }
        if (type.equality.empty())
            type.equality = raw[current].equality;
    }
}

std::string CanonicalName(const std::vector<std::string>& names, const std::string& oid) {
    return names.empty() ? oid : names.front();
}

// Either test is enough: the OID finds the attribute under another name, and the name finds it
// when the definition has no numeric OID. Only the first NAME is compared.
bool IsObjectClassAttribute(const RawAttribute& raw) {
    return raw.oid == "2.5.4.0" ||
           (!raw.names.empty() && NamesEqual(raw.names.front(), "objectClass"));
}

void MapAttributes(const std::vector<RawAttribute>& raw,
                   const std::unordered_set<std::string>& binarySyntaxes, LdapSchema& out) {
    // Serves only the SUP lookups in Inherit; the index stored in out is built at the end, from
    // the final names.
    std::unordered_map<std::string, size_t> rawIndex = IndexOf(raw);
    for (size_t i = 0; i < raw.size(); ++i) {
        LdapAttributeType type;
        type.oid = raw[i].oid;
        type.names = raw[i].names;
        type.superior = raw[i].sup;
        type.operational = raw[i].operational;
        int syntaxLength = 0;
        Inherit(raw, rawIndex, i, type, syntaxLength);

        AttributeDef def;
        def.name = CanonicalName(raw[i].names, raw[i].oid);
        // The client's name goes in front of the LDAP ones, so the index built below resolves both
        // Object Class and objectClass. The syntax is fixed here, whatever the definition states.
        if (IsObjectClassAttribute(raw[i])) {
            def.name = kObjectClassName;
            type.names.insert(type.names.begin(), std::string(kObjectClassName));
            def.syntax = SYN_CLASS_NAME;
        } else if (std::optional<uint32_t> syntax = SyntaxIdOf(type.syntaxOid, type.equality)) {
            def.syntax = *syntax;
        } else {
            // No row in the table: the server's own binary marking decides, and text is the
            // fallback, also for a type that has no syntax even after Inherit.
            def.syntax = binarySyntaxes.contains(type.syntaxOid) ? SYN_OCTET_STRING : SYN_CI_STRING;
        }
        if (raw[i].singleValue)
            def.flags |= DS_SINGLE_VALUED_ATTR;
        if (raw[i].noUserModification)
            def.flags |= DS_READ_ONLY_ATTR;
        // Only a positive length is a bound, which also makes the cast to unsigned sound. A syntax
        // ending in 15{64} gives upper 64.
        if (syntaxLength > 0) {
            def.flags |= DS_SIZED_ATTR;
            def.upper = static_cast<uint32_t>(syntaxLength);
        }
        // Needs the final syntax ID, so it must come after the choice above; a type that fell back
        // to SYN_CI_STRING gets the flag too.
        if (IsStringSyntax(def.syntax))
            def.flags |= DS_STRING_ATTR;
        // One push to each vector per pass keeps them parallel. The loop below depends on it, as
        // its positions come from attributeTypes but are used for schema.attributes.
        out.schema.attributes.push_back(std::move(def));
        out.attributeTypes.push_back(std::move(type));
    }
    for (const auto& [key, i] : IndexOf(out.attributeTypes))
        out.schema.attributeIndex.emplace(key, i);
}

// The canonical names of the attributes in list, the unknown ones as spelled.
std::vector<std::string> AttributeNames(const LdapSchema& schema,
                                        const std::vector<std::string>& list) {
    std::vector<std::string> names;
    for (const std::string& item : list) {
        // Resolves aliases and OIDs through attributeIndex, which MapAttributes must have filled.
        // MUST objectClass, for one, comes out as Object Class.
        const AttributeDef* def = schema.schema.FindAttribute(item);
        names.push_back(def != nullptr ? def->name : item);
    }
    return names;
}

void MapClasses(const std::vector<RawClass>& raw, LdapSchema& out) {
    std::unordered_map<std::string, size_t> rawIndex = IndexOf(raw);
    // Whether class i is or derives from a container class, by depth-first search with a
    // guard against SUP loops.
    std::vector<int> container(raw.size(), -1); // -1 unknown, 0 no, 1 yes
    // A std::function, so that the lambda can call itself. Answers are kept in container, so a
    // superior shared by many classes, such as top, is worked out once. visiting holds the classes
    // on the path being followed, and each leaves it on the way back.
    std::function<bool(size_t, std::unordered_set<size_t>&)> isContainer =
        [&](size_t i, std::unordered_set<size_t>& visiting) -> bool {
        if (container[i] >= 0)
            return container[i] == 1;
        bool result = false;
        // Only names are compared with the list, not OIDs, so a class without a NAME can be a
        // container only through a superior.
        for (const std::string& name : raw[i].names)
            result = result || IsOneOf(name, kContainerClasses);
        visiting.insert(i);
        // For a class myUnit with SUP organizationalUnit, its own name is not in the list, the
        // recursion finds the superior's name there, and both are stored as 1. Once the answer is
        // yes, further superiors are not followed.
        for (const std::string& super : raw[i].super) {
            auto found = rawIndex.find(FoldName(super));
            if (!result && found != rawIndex.end() && !visiting.contains(found->second))
                result = isContainer(found->second, visiting);
        }
        visiting.erase(i);
        container[i] = result ? 1 : 0;
        return result;
    };
    for (size_t i = 0; i < raw.size(); ++i) {
        ClassDef def;
        def.name = CanonicalName(raw[i].names, raw[i].oid);
        // Abstract and auxiliary classes do not get this flag.
        if (raw[i].kind == LDAP_SCHEMA_STRUCTURAL)
            def.flags |= DS_EFFECTIVE_CLASS;
        std::unordered_set<size_t> visiting;
        if (isContainer(i, visiting))
            def.flags |= DS_CONTAINER_CLASS;
        // An OID or alias in SUP becomes the canonical name, so it equals the name of that
        // superior's ClassDef. A superior the schema does not define stays as spelled.
        for (const std::string& super : raw[i].super) {
            auto found = rawIndex.find(FoldName(super));
            def.super.push_back(found != rawIndex.end() ? CanonicalName(raw[found->second].names,
                                                                        raw[found->second].oid)
                                                        : super);
        }
        def.mandatory = AttributeNames(out, raw[i].must);
        def.optional = AttributeNames(out, raw[i].may);
        out.schema.classes.push_back(std::move(def));
        // Pushed in step with schema.classes, so positions found in objectClasses hold there as
        // well.
        out.objectClasses.push_back({raw[i].oid, raw[i].names});
    }
    for (const auto& [key, i] : IndexOf(out.objectClasses))
        out.schema.classIndex.emplace(key, i);
}

} // namespace

// An OID outside the common prefix is compared whole, which is how the rows with full OIDs match.
std::optional<uint32_t> SyntaxIdOf(std::string_view syntaxOid, std::string_view equality) {
    std::string_view number = syntaxOid;
    if (number.starts_with(kSyntaxPrefix))
        number.remove_prefix(kSyntaxPrefix.size());
    for (const SyntaxRow& row : kSyntaxes) {
        if (row.oid != number)
            continue;
        // Case matters only for syntaxes 15 and 26, each with its own rule: 26 with caseExactMatch
        // stays SYN_CI_STRING.
        if (number == "15" && IsOneOf(equality, kCaseExactMatch))
            return SYN_CE_STRING;
        if (number == "26" && IsOneOf(equality, kCaseExactIA5Match))
            return SYN_CE_STRING;
        return row.syntax;
    }
    return std::nullopt;
}

// Distinguished names and postal addresses fall to the default, so their attributes do not get
// DS_STRING_ATTR.
bool IsStringSyntax(uint32_t syntax) {
    switch (syntax) {
    case SYN_CE_STRING:
    case SYN_CI_STRING:
    case SYN_PR_STRING:
    case SYN_NU_STRING:
    case SYN_TEL_NUMBER:
        return true;
    default:
        return false;
    }
}

LdapSchema MapSchema(const SubschemaTexts& texts) {
    LdapSchema out;
    // The three passes append to the same problems list, so it has the syntaxes first, then the
    // attributes, then the classes.
    std::unordered_set<std::string> binary = BinarySyntaxes(texts.ldapSyntaxes, out.problems);
    MapAttributes(ParseAttributeTypes(texts.attributeTypes, out.problems), binary, out);
    MapClasses(ParseObjectClasses(texts.objectClasses, out.problems), out);
    return out;
}

} // namespace treescan::client::entries
