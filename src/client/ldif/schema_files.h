// Schema definitions read from files into the texts MapSchema takes: OpenLDAP's ".schema" form
// (attributetype, objectclass, ldapsyntax and objectidentifier directives) and the LDIF forms:
// OpenLDAP's cn=config entries (olcAttributeTypes, olcObjectClasses, olcLdapSyntaxes and
// olcObjectIdentifier values, their "{n}" prefixes dropped), and the subschema entries that
// 389's schema files and a server's published schema hold (attributeTypes, objectClasses and
// ldapSyntaxes of cn=schema, cn=Subschema, CN=Aggregate; a bare "dn: cn=schema" is fine).
// Object identifier macros ("OLcfg:1.2") in a definition's OID and SYNTAX are expanded. A
// definition whose OID or one of whose names an earlier definition of its kind has takes that
// one's place, as a server lets a later schema file redefine what an earlier one defined.
#pragma once

#include "client/entries/ldap_entry.h"
#include "client/entries/ldap_schema.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

    // Adds texts as definitions read before the files (a server's built-in schema).
    void Add(const entries::SubschemaTexts& texts);
    // The definitions in the order they were first given, those replaced by later ones in
    // their places.
    entries::SubschemaTexts Texts() const;
    // Whether the definitions read hold an attribute type (or else an object class) of name.
    bool Defines(bool attributeType, std::string_view name) const;

  private:
    enum class Kind { AttributeType, ObjectClass, LdapSyntax, ObjectIdentifier };
    static constexpr size_t kDefinitionKinds = 3; // the kinds before ObjectIdentifier

    bool ReadLdifFile(const std::string& path, std::string& error);
    // Adds one definition ("( OID ... )") or, for Kind::ObjectIdentifier, a macro ("NAME OID").
    // False with what is wrong in problem.
    bool Define(Kind kind, std::string_view text, std::string& problem);
    // The OID a macro use ("NAME" or "NAME:suffix") stands for; oid itself when it is none.
    std::optional<std::string> ExpandOid(std::string_view oid, std::string& problem) const;
    // Puts definition into the list of kind, in the place of an earlier one of its OID or
    // names.
    void Store(Kind kind, std::string definition);

    // The definitions of each kind; an empty text is one a later definition replaced.
    std::array<std::vector<std::string>, kDefinitionKinds> definitions_;
    // The place of each definition in its list, by its lower-case OID and names.
    std::array<std::unordered_map<std::string, size_t>, kDefinitionKinds> places_;
    std::unordered_map<std::string, std::string> macros_; // by the macro's lower-case name
};

// The definitions of base, then of the files pathList (DS_SCHEMA's value) names, in its order,
// later ones in the place of those they redefine; none with the message in error.
std::optional<entries::SubschemaTexts> ReadSchemaFiles(std::string_view pathList,
                                                       std::string& error,
                                                       const entries::SubschemaTexts& base = {});

// The definitions a subschema entry holds (attributeTypes, objectClasses, ldapSyntaxes).
entries::SubschemaTexts SubschemaTextsOf(const entries::Entry& entry);

// The first schema file of the system's schema directories (389's, then OpenLDAP's) that
// defines the attribute type (or else the object class) name; none when no file does.
std::optional<std::string> SchemaFileDefining(bool attributeType, std::string_view name);

} // namespace treescan::client::ldif
