/*
 * Sorts fuzz input into subschema texts, has MapSchema map them, and checks that the outcome
 * agrees with itself. FuzzLdapSchema first compares the sizes of the parsed and mapped lists, then
 * looks up every parsed name and OID in the schema through CheckNamesResolve, and last expands
 * each class. The first broken promise found ends the checks and is returned as text.
 */
#include "client/entries/ldap_schema.h"
#include "fuzz/entries/fuzz_entries.h"
#include "fuzz/entries/lines.h"

namespace treescan::fuzz {

namespace {

using client::entries::LdapSchema;
using client::entries::SubschemaTexts;

SubschemaTexts TextsOf(std::string_view input) {
    SubschemaTexts texts;
    const struct {
        std::string_view prefix;
        std::vector<std::string>& into;
    } kinds[] = {{"attributeTypes: ", texts.attributeTypes},
                 {"objectClasses: ", texts.objectClasses},
                 {"ldapSyntaxes: ", texts.ldapSyntaxes}};
    for (const std::string& line : SplitAt(input, '\n')) {
        for (const auto& kind : kinds) {
            // The match is case-sensitive and includes the space: "objectClasses: ( 1.2 )" adds "(
            // 1.2 )", while "objectclasses: ( 1.2 )" adds nothing. Each into refers to a list
            // inside texts, so the push fills what is returned.
            if (line.starts_with(kind.prefix))
                kind.into.push_back(line.substr(kind.prefix.size()));
        }
    }
    return texts;
}

// "" when every name and the OID of each definition finds a definition by find.
template <typename Definitions, typename Find>
std::string CheckNamesResolve(const Definitions& definitions, Find find, const char* what) {
    for (const auto& definition : definitions) {
        for (const std::string& name : definition.names) {
            if (!find(name))
                return std::string(what) + " name \"" + name + "\" does not resolve";
        }
        if (!definition.oid.empty() && !find(definition.oid))
            return std::string(what) + " OID \"" + definition.oid + "\" does not resolve";
    }
    return "";
}

} // namespace

std::string FuzzLdapSchema(std::string_view input) {
    const LdapSchema mapped = client::entries::MapSchema(TextsOf(input));
    const client::Schema& schema = mapped.schema;
    if (mapped.attributeTypes.size() != schema.attributes.size())
        return "the attribute types are not parallel to the attribute definitions";
    if (mapped.objectClasses.size() != schema.classes.size())
        return "the object classes are not parallel to the class definitions";
    std::string broken = CheckNamesResolve(
        mapped.attributeTypes, [&](const std::string& n) { return schema.FindAttribute(n); },
        "attribute");
    if (broken.empty())
        broken = CheckNamesResolve(
            mapped.objectClasses, [&](const std::string& n) { return schema.FindClass(n); },
            "class");
    if (!broken.empty())
        return broken;
    // The expansions are dropped: this step only has to return without a crash or sanitizer
    // report.
    for (const client::ClassDef& cls : schema.classes)
        schema.Expanded(cls);
    return "";
}

} // namespace treescan::fuzz
