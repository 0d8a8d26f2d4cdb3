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
        // As a server reads schema files: on top of the schema it builds in, each definition
        // in the place of the one it redefines.
        return ReadSchemaFiles(schemaFiles, error, SystemSchemaTexts());
    }
    return BuiltinSchemaTexts();
}

} // namespace treescan::client::ldif
