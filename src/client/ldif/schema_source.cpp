#include "client/ldif/schema_source.h"

#include "client/ldif/builtin_schema.h"
#include "client/ldif/schema_files.h"

namespace treescan::client::ldif {

std::optional<ldap::SubschemaTexts> SchemaTextsFor(const LdifReader& reader,
                                                   const char* schemaFiles, std::string& error) {
    if (std::optional<size_t> subschema = reader.SubschemaEntry()) {
        ldap::Entry entry;
        if (!reader.ReadEntry(*subschema, entry, error))
            return std::nullopt;
        return SubschemaTextsOf(entry);
    }
    if (schemaFiles != nullptr)
        return ReadSchemaFiles(schemaFiles, error);
    return BuiltinSchemaTexts();
}

} // namespace treescan::client::ldif
