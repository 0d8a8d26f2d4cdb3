// A search filter evaluated over entries in memory, as an LDAP server evaluates the filter the
// LDAP source would send it (ldap_filter.h): attribute names as the SDK gives them ("Object
// Class" is objectClass), assertion values converted alike, equality by the attribute type's
// matching rule, and the three values of RFC 4511 (a filter on an attribute type the schema does
// not know, or with a value its rule cannot read, is Undefined; an entry matches when the filter
// is True).
#pragma once

#include "client/core/filter.h"
#include "client/directory/directory_types.h"
#include "client/entries/ldap_entry.h"
#include "client/entries/ldap_names.h"
#include "client/entries/ldap_schema.h"
#include "platform/client_sdk.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace treescan::client::ldif {

class EntryFilter {
  public:
    // The filter prepared for schema; ERR_INVALID_FILTER_SYNTAX for a name that is not an
    // attribute description or a malformed tree, the name conversion's code for a DN value.
    static DSCCODE Prepare(const FilterNode& filter, const entries::LdapSchema& schema,
                           const entries::NameMapper& names, EntryFilter& out);

    bool Matches(const entries::Entry& entry) const;
    // Whether the filter is Undefined for every entry, whatever it holds (it decides only on
    // attribute types the schema does not know and values their rules cannot read), so that no
    // entry matches.
    bool MatchesNothing() const { return AlwaysUndefined(root_); }
    // Whether the filter reads attributes of type (a description without options).
    bool Reads(std::string_view type) const;

  private:
    enum class Rule {
        None,
        CaseIgnore,
        CaseExact,
        Telephone,
        Numeric,
        Dn,
        Integer,
        Time,
        Oid,
        Bytes,
        SubClass
    };
    enum class Truth { False, True, Undefined };

    struct Node {
        FilterNode::Kind kind = FilterNode::Kind::Equals;
        bool known = false;               // the schema knows the attribute type
        std::vector<std::string> types;   // every name and the OID of the type
        std::vector<std::string> options; // the filter's ";option"s, lower case
        Rule rule = Rule::None;
        std::optional<std::string> assertion;    // normalised; none when the rule cannot read it
        std::unordered_set<std::string> classes; // SubClass: the class and its subclasses
        std::vector<Node> operands;
    };

    DSCCODE PrepareNode(const FilterNode& filter, const entries::LdapSchema& schema,
                        const entries::NameMapper& names, Node& node);
    Truth Evaluate(const Node& node, const entries::Entry& entry) const;
    static bool AlwaysUndefined(const Node& node);
    Truth Equals(const Node& node, const entries::Entry& entry) const;
    // Whether the entry's attribute description is the node's type with its options.
    static bool Describes(const Node& node, std::string_view description);
    // value in the rule's normal form; none when the rule cannot read it.
    std::optional<std::string> Normalized(Rule rule, std::string_view value) const;

    const entries::LdapSchema* schema_ = nullptr;
    Node root_;
    std::unordered_set<std::string, NameKeyHash, NameKeyEqual> readTypes_;
};

} // namespace treescan::client::ldif
