// The schema of an LDAP directory, as its subschema subentry gives it (attributeTypes,
// objectClasses and ldapSyntaxes values), mapped onto the client's attribute and class
// definitions. The syntax table, the flags and the container rule are documented in
// docs/ldap-mapping.md.
#pragma once

#include "client/directory/schema.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::client::entries {

// The name the client serves objectClass under.
constexpr std::string_view kObjectClassName = "Object Class";

struct SubschemaTexts {
    std::vector<std::string> attributeTypes;
    std::vector<std::string> objectClasses;
    std::vector<std::string> ldapSyntaxes;
};

// What an attribute definition says on the LDAP side, with syntax and equality rule as
// inherited through SUP.
struct LdapAttributeType {
    std::string oid;
    std::vector<std::string> names; // every NAME, the first one the canonical name
    std::string syntaxOid;
    std::string equality;
    std::string superior;     // the SUP type as the definition names it; empty for none
    bool operational = false; // USAGE other than userApplications
};

struct LdapObjectClass {
    std::string oid;
    std::vector<std::string> names;
};

struct LdapSchema {
    // The definitions; attributeIndex and classIndex hold every NAME and the OID of each, so
    // FindAttribute and FindClass resolve any alias whatever its case.
    Schema schema;
    std::vector<LdapAttributeType> attributeTypes; // parallel to schema.attributes
    std::vector<LdapObjectClass> objectClasses;    // parallel to schema.classes
    std::vector<std::string> problems; // definitions that do not parse, with the parser's word
};

// The syntax ID for an LDAP syntax OID and the attribute's equality matching rule (name or
// OID), by the table; none for a syntax the table does not name.
std::optional<uint32_t> SyntaxIdOf(std::string_view syntaxOid, std::string_view equality);

// Syntax IDs whose values are character strings (DS_STRING_ATTR).
bool IsStringSyntax(uint32_t syntax);

LdapSchema MapSchema(const SubschemaTexts& texts);

} // namespace treescan::client::entries
