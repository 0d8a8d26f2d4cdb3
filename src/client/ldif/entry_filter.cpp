/*
 * Evaluates an LDAP search filter against entries in memory with the three truth values True,
 * False and Undefined. Prepare resolves the filter tree against a schema once: attribute names
 * become lists of matching types, and assertion values are brought to the normal form of their
 * equality rule. Matches then walks the prepared tree for an entry, normalises the entry's values
 * by the same rule and compares strings. Prepare has to succeed first, and the schema has to
 * outlive the filter, which keeps a pointer to it.
 */
#include "client/ldif/entry_filter.h"

#include "client/entries/ldap_descriptions.h"
#include "client/entries/ldap_filter.h"
#include "client/entries/ldap_values.h"
#include "client/ldif/ldif_syntax.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace treescan::client::ldif {

namespace {

// Folds ASCII letters only, whatever the locale; bytes of UTF-8 sequences pass unchanged.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Insignificant space handling (RFC 4518): blanks at the ends dropped, runs of blanks inside
// kept as one.
std::string Spaced(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out += c;
    }
    // The loop leaves at most one blank at the end, so one pop is enough: "  a   b  " becomes "a b
    // " and then "a b".
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string Without(std::string_view text, std::string_view drop) {
    std::string out;
    for (char c : text) {
        if (drop.find(c) == std::string_view::npos)
            out += c;
    }
    return out;
}

bool StartsAsOid(std::string_view text) {
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

// The options of a description, lower case.
std::vector<std::string> OptionsOf(std::string_view description) {
    std::vector<std::string> options;
    size_t at = description.find(';');
    while (at != std::string_view::npos) {
        const size_t next = description.find(';', at + 1);
        // For the last option next is npos, and the length computed from it runs past the end,
        // which substr cuts to the rest of the text. "cn;Lang-EN;x-a" gives "lang-en" and "x-a".
        options.push_back(Lower(description.substr(at + 1, next - at - 1)));
        at = next;
    }
    return options;
}

// Whether attribute type i is type target or derives from it through SUP (a loop ends the
// search).
bool DerivesFrom(const entries::LdapSchema& schema, size_t i, size_t target) {
    // A chain without a loop visits each type at most once, so more steps than there are types
    // means that it is going round.
    for (size_t steps = 0; steps <= schema.attributeTypes.size(); ++steps) {
        if (i == target)
            return true;
        const std::string& superior = schema.attributeTypes[i].superior;
        const AttributeDef* def =
            superior.empty() ? nullptr : schema.schema.FindAttribute(superior);
        if (def == nullptr)
            return false;
        // Turns the pointer into an index. This relies on schema.attributes and attributeTypes
        // holding the same attribute at the same position, as the other lookups in this code do.
        i = static_cast<size_t>(def - schema.schema.attributes.data());
    }
    return false;
}

} // namespace

// Works on a local object and moves it into out only at the end, so a refused filter leaves out as
// it was. The result points to schema, which must stay alive and unchanged while the filter is
// used.
DSCCODE EntryFilter::Prepare(const FilterNode& filter, const entries::LdapSchema& schema,
                             const entries::NameMapper& names, EntryFilter& out) {
    EntryFilter prepared;
    prepared.schema_ = &schema;
    if (DSCCODE code = prepared.PrepareNode(filter, schema, names, prepared.root_))
        return code;
    out = std::move(prepared);
    return 0;
}

// Fills node from filter, calling itself for the operands. A nonzero code means the filter is
// refused; a filter that is well formed but names something the schema lacks is accepted and
// evaluates to Undefined there.
DSCCODE EntryFilter::PrepareNode(const FilterNode& filter, const entries::LdapSchema& schema,
                                 const entries::NameMapper& names, Node& node) {
    node.kind = filter.kind;
    if (filter.kind == FilterNode::Kind::And || filter.kind == FilterNode::Kind::Or ||
        filter.kind == FilterNode::Kind::Not) {
        // Evaluate takes the first operand of a Not without looking, so a Not must have exactly
        // one here; an And or Or needs at least one.
        if (filter.operands.empty() ||
            (filter.kind == FilterNode::Kind::Not && filter.operands.size() != 1))
            return ERR_INVALID_FILTER_SYNTAX;
        for (const FilterNode& operand : filter.operands) {
            if (DSCCODE code = PrepareNode(operand, schema, names, node.operands.emplace_back()))
                return code;
        }
        return 0;
    }
    const std::string description = entries::LdapAttributeName(filter.attribute);
    if (!entries::IsAttributeDescription(description))
        return ERR_INVALID_FILTER_SYNTAX;
    std::string assertion;
    if (filter.kind == FilterNode::Kind::Equals) {
        if (DSCCODE code = entries::AssertionValue(filter, names, assertion))
            return code;
    }
    node.options = OptionsOf(description);
    const AttributeDef* def = schema.schema.FindAttribute(BaseType(description));
    if (def == nullptr)
        return 0; // Undefined for every entry
    const entries::LdapAttributeType& type =
        schema.attributeTypes[static_cast<size_t>(def - schema.schema.attributes.data())];
    // Set only once the attribute is found in the schema; Equals and Evaluate answer Undefined
    // while it is false.
    node.known = true;
    // The type and its subtypes: (name=x) matches cn values too.
    const size_t typeIndex = static_cast<size_t>(def - schema.schema.attributes.data());
    for (size_t i = 0; i < schema.attributeTypes.size(); ++i) {
        if (!DerivesFrom(schema, i, typeIndex))
            continue;
        node.types.insert(node.types.end(), schema.attributeTypes[i].names.begin(),
                          schema.attributeTypes[i].names.end());
        node.types.push_back(schema.attributeTypes[i].oid);
    }
    // Collected over the whole tree, before the kind of test or its rule is looked at, so that
    // Reads covers presence tests too.
    for (const std::string& name : node.types)
        readTypes_.insert(name);
    if (filter.kind == FilterNode::Kind::Present)
        return 0;
    if (NamesEqual(type.oid, "2.5.4.0")) { // objectClass matches a class and its subclasses
        node.rule = Rule::SubClass;
        const ClassDef* asserted = schema.schema.FindClass(assertion);
        if (asserted == nullptr) {
            // An unknown class: no class in OID form, Undefined in descriptor form.
            if (StartsAsOid(assertion))
                node.assertion = std::string();
            return 0;
        }
        node.assertion = asserted->name;
        // Walks up from each class through its superclasses, and keeps the class if the walk meets
        // the asserted one. The walk starts at the class itself, so the asserted class is kept as
        // well. With person asserted, a class whose superclass chain is organizationalPerson,
        // person is kept under all its names and its OID.
        for (size_t i = 0; i < schema.schema.classes.size(); ++i) {
            std::vector<const ClassDef*> pending{&schema.schema.classes[i]};
            std::unordered_set<std::string> seen;
            bool derives = false;
            while (!pending.empty() && !derives) {
                const ClassDef* cls = pending.back();
                pending.pop_back();
                // Skips a superclass the schema does not hold, and one already visited, which
                // happens when two superclasses share a parent or the definitions form a loop.
                if (cls == nullptr || !seen.insert(Lower(cls->name)).second)
                    continue;
                derives = cls == asserted;
                for (const std::string& super : cls->super)
                    pending.push_back(schema.schema.FindClass(super));
            }
            if (!derives)
                continue;
            for (const std::string& name : schema.objectClasses[i].names)
                node.classes.insert(Lower(name));
            node.classes.insert(schema.objectClasses[i].oid);
        }
        return 0;
    }
    // Each rule stands here by name and by OID, because a schema may give an attribute's equality
    // rule in either form.
    static constexpr std::array<std::pair<std::string_view, Rule>, 28> kRules{{
        {"caseIgnoreMatch", Rule::CaseIgnore},
        {"2.5.13.2", Rule::CaseIgnore},
        {"caseIgnoreIA5Match", Rule::CaseIgnore},
        {"1.3.6.1.4.1.1466.109.114.2", Rule::CaseIgnore},
        {"caseIgnoreListMatch", Rule::CaseIgnore},
        {"2.5.13.11", Rule::CaseIgnore},
        {"caseExactMatch", Rule::CaseExact},
        {"2.5.13.5", Rule::CaseExact},
        {"caseExactIA5Match", Rule::CaseExact},
        {"1.3.6.1.4.1.1466.109.114.1", Rule::CaseExact},
        {"telephoneNumberMatch", Rule::Telephone},
        {"2.5.13.20", Rule::Telephone},
        {"numericStringMatch", Rule::Numeric},
        {"2.5.13.8", Rule::Numeric},
        {"distinguishedNameMatch", Rule::Dn},
        {"2.5.13.1", Rule::Dn},
        {"integerMatch", Rule::Integer},
        {"2.5.13.14", Rule::Integer},
        {"generalizedTimeMatch", Rule::Time},
        {"2.5.13.27", Rule::Time},
        {"objectIdentifierMatch", Rule::Oid},
        {"2.5.13.0", Rule::Oid},
        {"booleanMatch", Rule::Bytes},
        {"2.5.13.13", Rule::Bytes},
        {"octetStringMatch", Rule::Bytes},
        {"2.5.13.17", Rule::Bytes},
        {"UUIDMatch", Rule::Bytes},
        {"1.3.6.1.1.16.2", Rule::Bytes},
    }};
    // Rules the table does not name compare the bytes; an attribute without one has no
    // equality, so an equality filter on it is Undefined.
    node.rule = type.equality.empty() ? Rule::None : Rule::Bytes;
    for (const auto& [name, rule] : kRules) {
        if (NamesEqual(name, type.equality))
            node.rule = rule;
    }
    // A value that does not fit the rule, such as "abc" for an integer, leaves the assertion
    // without a value, and the comparison is then Undefined for every entry.
    if (node.rule != Rule::None)
        node.assertion = Normalized(node.rule, assertion);
    return 0;
}

// Brings a value to a form in which two values are equal under rule exactly when the strings are
// equal. Assertions and entry values both go through here, so a change to a rule applies to both
// sides. None means that the value does not parse under the rule.
std::optional<std::string> EntryFilter::Normalized(Rule rule, std::string_view value) const {
    switch (rule) {
    case Rule::CaseIgnore:
        return Lower(Spaced(value));
    case Rule::CaseExact:
        return Spaced(value);
    case Rule::Telephone:
        // Blanks and hyphens do not count in telephone numbers: "+1 555-0100" becomes "+15550100".
        return Lower(Without(value, " -"));
    case Rule::Numeric:
        return Without(value, " ");
    case Rule::Dn: {
        std::optional<std::string> dn = entries::NormalDn(value);
        if (!dn)
            return std::nullopt;
        return Lower(*dn);
    }
    case Rule::Integer: {
        long long number = 0;
        const std::string_view text = value.substr(value.starts_with('+') ? 1 : 0);
        auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (fault != std::errc() || end != text.data() + text.size() || text.empty())
            return std::nullopt;
        // Writing the number out again removes the differences in spelling: "007" and "+7" both
        // become "7". A number outside the range of long long gives none.
        return std::to_string(number);
    }
    case Rule::Time: {
        std::optional<uint32_t> seconds = entries::ParseGeneralizedTime(value);
        if (!seconds)
            return std::nullopt;
        // Times are compared as the seconds they parse to, so two spellings that give the same
        // number are equal.
        return std::to_string(*seconds);
    }
    case Rule::Oid: {
        // A name the schema knows is replaced by its OID, so a value given by name equals one
        // given by OID. Attributes are tried before classes; an unknown identifier is compared as
        // text, ignoring case.
        if (const AttributeDef* def = schema_->schema.FindAttribute(value))
            return schema_
                ->attributeTypes[static_cast<size_t>(def - schema_->schema.attributes.data())]
                .oid;
        if (const ClassDef* cls = schema_->schema.FindClass(value))
            return schema_->objectClasses[static_cast<size_t>(cls - schema_->schema.classes.data())]
                .oid;
        return Lower(value);
    }
    case Rule::Bytes:
        return std::string(value);
    case Rule::SubClass:
    case Rule::None:
        break;
    }
    return std::nullopt;
}

// Whether an entry's attribute falls under the node: its type is one of the node's types, and it
// carries at least the node's options. A filter on "cn" takes "cn;lang-en", but a filter on
// "cn;lang-en" does not take plain "cn".
bool EntryFilter::Describes(const Node& node, std::string_view description) {
    const std::string_view type = BaseType(description);
    bool named = false;
    for (const std::string& name : node.types)
        named = named || NamesEqual(name, type);
    if (!named)
        return false;
    const std::vector<std::string> options = OptionsOf(description);
    for (const std::string& option : node.options) {
        bool held = false;
        for (const std::string& own : options)
            held = held || own == option;
        if (!held)
            return false;
    }
    return true;
}

// True as soon as one value of a matching attribute equals the assertion. An entry without such an
// attribute gives False, not Undefined; Undefined comes only from the filter itself.
EntryFilter::Truth EntryFilter::Equals(const Node& node, const entries::Entry& entry) const {
    if (!node.known || !node.assertion)
        return Truth::Undefined;
    for (const entries::EntryAttribute& attribute : entry.attributes) {
        if (!Describes(node, attribute.description))
            continue;
        for (const std::string& value : attribute.values) {
            if (node.rule == Rule::SubClass) {
                // The value is looked up in the schema and the definition's own name is compared,
                // so the spelling used in the entry does not matter. A class the schema does not
                // know cannot match.
                const ClassDef* cls = schema_->schema.FindClass(value);
                if (cls != nullptr && node.classes.contains(Lower(cls->name)))
                    return Truth::True;
                continue;
            }
            // An entry value that does not parse gives none, which never equals the assertion,
            // known to be present here; the value is passed over and the next one tried.
            if (Normalized(node.rule, value) == node.assertion)
                return Truth::True;
        }
    }
    return Truth::False;
}

EntryFilter::Truth EntryFilter::Evaluate(const Node& node, const entries::Entry& entry) const {
    switch (node.kind) {
    case FilterNode::Kind::Equals:
        return Equals(node, entry);
    case FilterNode::Kind::Present: {
        if (!node.known)
            return Truth::Undefined;
        for (const entries::EntryAttribute& attribute : entry.attributes) {
            if (Describes(node, attribute.description))
                return Truth::True;
        }
        return Truth::False;
    }
    case FilterNode::Kind::Not: {
        // Undefined stays Undefined under Not, so the negation of a test on an unknown attribute
        // does not match every entry.
        const Truth truth = Evaluate(node.operands.front(), entry);
        return truth == Truth::Undefined ? truth
               : truth == Truth::True    ? Truth::False
                                         : Truth::True;
    }
    case FilterNode::Kind::And:
    case FilterNode::Kind::Or: {
        // And: False decides; Or: True decides. Otherwise Undefined wins over the other value.
        const Truth decides = node.kind == FilterNode::Kind::And ? Truth::False : Truth::True;
        // Starts from the value that holds when no operand objects. For an And, True then
        // Undefined gives Undefined, while Undefined then False gives False, so the loop must go
        // on after an Undefined operand.
        Truth result = node.kind == FilterNode::Kind::And ? Truth::True : Truth::False;
        for (const Node& operand : node.operands) {
            const Truth truth = Evaluate(operand, entry);
            if (truth == decides)
                return truth;
            if (truth == Truth::Undefined)
                result = truth;
        }
        return result;
    }
    }
    return Truth::Undefined;
}

// Tells from the prepared tree alone, without an entry, that a node can only be Undefined; its
// tests for Equals and Present are the ones evaluation makes first. False promises nothing: an Or
// of an unknown attribute and a usable cn test gives false here, since the cn test may decide.
bool EntryFilter::AlwaysUndefined(const Node& node) {
    switch (node.kind) {
    case FilterNode::Kind::Equals:
        return !node.known || !node.assertion;
    case FilterNode::Kind::Present:
        return !node.known;
    case FilterNode::Kind::Not:
    case FilterNode::Kind::And:
    case FilterNode::Kind::Or:
        // Undefined operands make Undefined whatever the operator; any other may decide.
        return std::all_of(node.operands.begin(), node.operands.end(), AlwaysUndefined);
    }
    return false;
}

// Undefined counts as no match, just like False; the difference matters only inside the tree,
// under Not, And and Or.
bool EntryFilter::Matches(const entries::Entry& entry) const {
    return Evaluate(root_, entry) == Truth::True;
}

// Answers from the names and OIDs gathered by PrepareNode, subtypes included. Attributes the
// schema does not know are not among them, as their tests are Undefined whatever the entry holds.
bool EntryFilter::Reads(std::string_view type) const {
    return readTypes_.contains(type);
}

} // namespace treescan::client::ldif
