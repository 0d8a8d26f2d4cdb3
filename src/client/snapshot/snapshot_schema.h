// Reading the schema: the built-in base schema and a snapshot's own definitions on top of it.
#pragma once

#include "client/snapshot/snapshot_load_context.h"

namespace treescan::client {

// Reads the `schema` section at node into context.directory.schema: the base schema it names
// (standard by default, or none), with the section's definitions added or replacing those of
// the same name.
void ReadSchemaSection(LoadContext& context, const YamlNode& node);

// The schema of a snapshot without a `schema` section: the standard base schema.
void LoadStandardSchema(Schema& schema);

// Fails unless the schema defines "Object Class" with syntax 20.
void CheckObjectClassDefined(const Schema& schema, SourcePos pos);

} // namespace treescan::client
