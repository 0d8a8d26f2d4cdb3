// The choice of the directory the client serves, by the DS_DIRECTORY setting: an LDAP URL (a
// live server), an LDIF export, a snapshot file, or the sample built into the program. This is
// the one place of the operations that knows the backends; everything else asks Directory.
#pragma once

#include "platform/client_sdk.h"

#include <string_view>

namespace treescan::client {

// What the messages of a start call the built-in sample.
inline constexpr std::string_view kSampleSourceName = "<built-in sample>";

// Starts (or restarts) the client over a snapshot text: everything of an earlier start is
// dropped. On an invalid snapshot writes "source:line:column: what is wrong" to standard error
// and returns ERR_SYSTEM_ERROR, leaving the client not started.
DSCCODE StartClient(std::string_view snapshotText, std::string_view sourceName);

// Starts the client over the directory that the DS_DIRECTORY value names (null or empty: the
// built-in sample). A directory that cannot be opened gives one line on standard error and
// ERR_SYSTEM_ERROR, the client left not started.
DSCCODE StartChosenDirectory(const char* setting);

} // namespace treescan::client
