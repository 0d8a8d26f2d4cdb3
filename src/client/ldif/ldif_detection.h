// Whether a file is an LDIF export: by its name, or by its first lines whatever its name.
#pragma once

#include <string_view>

namespace treescan::client::ldif {

// Whether a DS_DIRECTORY value names an LDIF export by its name: it ends in ".ldif", in any case.
bool IsLdifPath(std::string_view value);

// Whether the start of a file reads as LDIF: past blank lines and "#" comments, its first line
// is a "version:" or "dn:" line (names in any case), as every export tool writes; for a gzip
// stream, the start of what it inflates to.
bool LooksLikeLdif(std::string_view head);

} // namespace treescan::client::ldif
