// Which schema an LDIF source is read with.
#pragma once

#include "client/entries/ldap_schema.h"
#include "client/ldif/ldif_reader.h"

#include <optional>
#include <string>

namespace treescan::client::ldif {

// The schema texts for the file reader holds, the first that applies: the file's subschema
// entry; the system schema and the files schemaFiles (DS_SCHEMA's value, null when it is not
// set) lists; the built-in
// schemas. None with the message in error when the subschema entry or a schema file cannot
// be read.
std::optional<entries::SubschemaTexts> SchemaTextsFor(const LdifReader& reader,
                                                      const char* schemaFiles, std::string& error);

} // namespace treescan::client::ldif
