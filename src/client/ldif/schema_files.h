// Schema definitions read from files into the texts MapSchema takes: OpenLDAP's ".schema" form
// (attributetype, objectclass, ldapsyntax and objectidentifier directives) and its cn=config
// LDIF form (olcAttributeTypes, olcObjectClasses, olcLdapSyntaxes and olcObjectIdentifier
// values, their "{n}" prefixes dropped). Object identifier macros ("OLcfg:1.2") in a
// definition's OID and SYNTAX are expanded.
#pragma once

#include "client/entries/ldap_entry.h"
#include "client/entries/ldap_schema.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace treescan::client::ldif {

// The variable that lists schema files, separated by ":".
constexpr const char* kSchemaVariable = "DS_SCHEMA";

// Gathers the definitions of several files; a macro one file defines serves the files after it.
class SchemaFileReader {
  public:
    // Reads the file at path, in the LDIF form when its name ends in ".ldif" and in the
    // .schema form otherwise. False with "path:line: what is wrong" in error.
    bool ReadFile(const std::string& path, std::string& error);
    // Reads text in the .schema form; source names it in errors.
    bool ReadSchemaText(std::string_view text, std::string_view source, std::string& error);

    const entries::SubschemaTexts& Texts() const { return texts_; }

  private:
    enum class Kind { AttributeType, ObjectClass, LdapSyntax, ObjectIdentifier };

    bool ReadLdifFile(const std::string& path, std::string& error);
    // Adds one definition ("( OID ... )") or, for Kind::ObjectIdentifier, a macro ("NAME OID").
    // False with what is wrong in problem.
    bool Define(Kind kind, std::string_view text, std::string& problem);
    // The OID a macro use ("NAME" or "NAME:suffix") stands for; oid itself when it is none.
    std::optional<std::string> ExpandOid(std::string_view oid, std::string& problem) const;

    entries::SubschemaTexts texts_;
    std::unordered_map<std::string, std::string> macros_; // by the macro's lower-case name
};

// The definitions of the files pathList (DS_SCHEMA's value) names, in its order; none with
// the message in error.
std::optional<entries::SubschemaTexts> ReadSchemaFiles(std::string_view pathList,
                                                       std::string& error);

// The definitions a subschema entry holds (attributeTypes, objectClasses, ldapSyntaxes).
entries::SubschemaTexts SubschemaTextsOf(const entries::Entry& entry);

} // namespace treescan::client::ldif
