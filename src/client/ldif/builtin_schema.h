// The schemas compiled into the client: OpenLDAP's system schema (what slapd builds in) and
// its core, cosine, inetorgperson and nis schema files (RFC 4519, 4524, 2798 and 2307).
#pragma once

#include "client/entries/ldap_schema.h"

namespace treescan::client::ldif {

const entries::SubschemaTexts& BuiltinSchemaTexts();

// The system schema alone: what slapd builds in whatever schema files it is given.
const entries::SubschemaTexts& SystemSchemaTexts();

} // namespace treescan::client::ldif
