#include "client/ldif/schema_source.h"

#include "client/ldif/builtin_schema.h"
#include "client/ldif/schema_files.h"

namespace treescan::client::ldif {

std::optional<entries::SubschemaTexts> SchemaTextsFor(const LdifReader& reader,
                                                      const char* schemaFiles, std::string& error) {
    if (std::optional<size_t> subschema = reader.SubschemaEntry()) {
        entries::Entry entry;
        if (!reader.ReadEntry(*subschema, entry, error))
            return std::nullopt;
        return SubschemaTextsOf(entry);
    }
    if (schemaFiles != nullptr) {
        // As slapd reads schema files: on top of the schema it builds in.
        std::optional<entries::SubschemaTexts> files = ReadSchemaFiles(schemaFiles, error);
        if (!files)
            return std::nullopt;
        entries::SubschemaTexts texts = SystemSchemaTexts();
        auto append = [](std::vector<std::string>& to, std::vector<std::string>& from) {
            to.insert(to.end(), std::make_move_iterator(from.begin()),
                      std::make_move_iterator(from.end()));
        };
        append(texts.attributeTypes, files->attributeTypes);
        append(texts.objectClasses, files->objectClasses);
        append(texts.ldapSyntaxes, files->ldapSyntaxes);
        return texts;
    }
    return BuiltinSchemaTexts();
}

} // namespace treescan::client::ldif
