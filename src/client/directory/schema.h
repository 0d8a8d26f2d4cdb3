// The schema a directory serves: attribute and class definitions with lookups by name, ASCII
// case ignored, and the expansion of a class with everything it inherits. Filled by a backend's
// loader (snapshot, LDAP subschema), read through the directory interface.
#pragma once

#include "client/directory/directory_types.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace treescan::client {

// Name -> index, the name held folded (ASCII upper-case), found by any spelling.
using SchemaNameIndex = std::unordered_map<std::string, size_t, NameKeyHash, NameKeyEqual>;

struct Schema {
    std::vector<AttributeDef> attributes;
    std::vector<ClassDef> classes;
    SchemaNameIndex attributeIndex;
    SchemaNameIndex classIndex;

    const AttributeDef* FindAttribute(std::string_view name) const;
    const ClassDef* FindClass(std::string_view name) const;
    // The class with everything inherited: own items first, then those of the super classes,
    // depth first, each class once, each name once per list.
    ClassDef Expanded(const ClassDef& cls) const;
};

} // namespace treescan::client
