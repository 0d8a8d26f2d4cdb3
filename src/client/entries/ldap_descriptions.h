// The lexical forms of RFC 4512 that names, filters and LDIF lines share: attribute types
// (a descriptor or a numeric OID) and attribute descriptions (a type and its ";option"s).
#pragma once

#include <string_view>

namespace treescan::client::entries {

// A descriptor (a letter, then letters, digits and hyphens) or a numeric OID ("2.5.4.3").
bool IsAttributeType(std::string_view type);

// An attribute type followed by any number of ";option"s, each letters, digits and hyphens.
bool IsAttributeDescription(std::string_view description);

} // namespace treescan::client::entries
