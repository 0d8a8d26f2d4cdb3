// Search filters as the client holds them (FilterNode, parsed from the caller's FTOK_* tokens)
// as RFC 4515 filter strings.
#pragma once

#include "client/core/filter.h"
#include "client/entries/ldap_names.h"
#include "platform/client_sdk.h"

#include <string>
#include <string_view>

namespace treescan::client::entries {

// The LDAP attribute description an SDK attribute name stands for: objectClass for
// "Object Class", the name itself otherwise (the client serves LDAP names).
std::string LdapAttributeName(std::string_view name);

// The assertion value of the equality match node (unescaped), as the filter text holds it.
DSCCODE AssertionValue(const FilterNode& node, const NameMapper& names, std::string& value);

// The RFC 4515 text of filter into text. Values are escaped; numbers are written by their
// syntax (Boolean TRUE/FALSE, Integer signed decimal, Time as Generalized Time in UTC); a DN
// value (syntax 1) is converted from a full name with names. ERR_INVALID_FILTER_SYNTAX for an
// attribute name that is not an LDAP attribute description or a value of the wrong kind; the
// code of the name conversion for a name that does not convert.
DSCCODE ToLdapFilter(const FilterNode& filter, const NameMapper& names, std::string& text);

} // namespace treescan::client::entries
