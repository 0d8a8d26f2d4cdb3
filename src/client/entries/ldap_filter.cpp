/*
 * Turns a filter tree into text by recursion, with each node appending to one shared string. A
 * leaf has its name mapped and checked, then its value converted by syntax and escaped; a group
 * checks its operand count before it writes anything. The first nonzero code ends the whole walk,
 * and the caller's text is replaced only after the full tree has succeeded.
 */
#include "client/entries/ldap_filter.h"

#include "client/entries/ldap_descriptions.h"

#include "client/entries/ldap_schema.h"

#include <ldap.h>

#include <ctime>

namespace treescan::client::entries {

namespace {

// libldap allocates the escaped text, so it is copied by length and then released with
// ber_memfree. A "*" in a value comes out as an escape and is matched literally, not as a
// wildcard.
std::string Escaped(std::string_view value) {
    berval in{value.size(), const_cast<char*>(value.data())};
    berval out{0, nullptr};
    if (ldap_bv2escaped_filter_value(&in, &out) != 0)
        return {};
    std::string escaped(out.bv_val, out.bv_len);
    ber_memfree(out.bv_val);
    return escaped;
}

// Counts seconds from the Unix epoch in UTC: 0 gives "19700101000000Z". Those 15 characters fit
// the buffer easily.
std::string GeneralizedTime(uint32_t seconds) {
    std::time_t time = seconds;
    std::tm fields{};
    gmtime_r(&time, &fields);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%SZ", &fields);
    return text;
}

DSCCODE Append(const FilterNode& node, const NameMapper& names, std::string& out) {
    switch (node.kind) {
    case FilterNode::Kind::Equals:
    case FilterNode::Kind::Present: {
        std::string attribute = LdapAttributeName(node.attribute);
        // The name is written without escaping, so its form is checked first; a parenthesis in it
        // would change the structure of the filter.
        if (!IsAttributeDescription(attribute))
            return ERR_INVALID_FILTER_SYNTAX;
        if (node.kind == FilterNode::Kind::Present) {
            out += "(" + attribute + "=*)";
            return 0;
        }
        std::string value;
        if (DSCCODE code = AssertionValue(node, names, value))
            return code;
        out += "(" + attribute + "=" + Escaped(value) + ")";
        return 0;
    }
    case FilterNode::Kind::And:
    case FilterNode::Kind::Or:
    case FilterNode::Kind::Not: {
        // Not takes exactly one operand, And and Or at least one, so "(&)" is never written.
        if (node.operands.empty() ||
            (node.kind == FilterNode::Kind::Not && node.operands.size() != 1))
            return ERR_INVALID_FILTER_SYNTAX;
        out += node.kind == FilterNode::Kind::And  ? "(&"
               : node.kind == FilterNode::Kind::Or ? "(|"
                                                   : "(!";
        for (const FilterNode& operand : node.operands) {
            if (DSCCODE code = Append(operand, names, out))
                return code;
        }
        out += ")";
        return 0;
    }
    }
    return ERR_INVALID_FILTER_SYNTAX;
}

} // namespace

DSCCODE AssertionValue(const FilterNode& node, const NameMapper& names, std::string& value) {
    if (const uint32_t* number = std::get_if<uint32_t>(&node.value)) {
        switch (node.syntax) {
        case SYN_BOOLEAN:
            value = *number != 0 ? "TRUE" : "FALSE";
            return 0;
        case SYN_INTEGER:
            // The same 32 bits are read as signed: 4294967295 becomes "-1" here, but stays
            // "4294967295" in the default case.
            value = std::to_string(static_cast<int32_t>(*number));
            return 0;
        case SYN_TIME:
            value = GeneralizedTime(*number);
            return 0;
        default:
            value = std::to_string(*number);
            return 0;
        }
    }
    const std::string& text = std::get<std::string>(node.value);
    // Only text gets here, as numbers have returned above. With o=Acme as a naming context,
    // "cn=Bob.o=Acme" becomes "cn=Bob,o=Acme"; a failed conversion leaves value unchanged.
    if (node.syntax == SYN_DIST_NAME)
        return names.ToDn(text, value);
    value = text;
    return 0;
}

std::string LdapAttributeName(std::string_view name) {
    if (NamesEqual(name, kObjectClassName))
        return "objectClass";
    return std::string(name);
}

DSCCODE ToLdapFilter(const FilterNode& filter, const NameMapper& names, std::string& text) {
    std::string out;
    if (DSCCODE code = Append(filter, names, out))
        return code;
    text = std::move(out);
    return 0;
}

} // namespace treescan::client::entries
