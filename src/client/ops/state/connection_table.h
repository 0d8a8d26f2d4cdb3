// The workstation's connections to file servers: which server a connection handle reaches, and
// opening new connections. Shared by the connection, audit and volume operations.
#pragma once

#include "client/ops/state/client_state.h"

#include <cstdint>
#include <optional>

namespace treescan::client {

// The open connection of a handle, or null.
const Connection* FindConnection(NetConnHandle handle);

// The server an open connection reaches: null for a handle that is not open.
DSCCODE ServerOfConnection(NetConnHandle handle, const FileServer*& server);

// The workstation's first connection to a server, or null.
const Connection* ConnectionToServer(ServerId server);

// Opens a new connection to a server with the next handle; it stays open until the client
// restarts. None when every 16-bit handle is taken.
std::optional<NetConnHandle> OpenConnection(ServerId server);

} // namespace treescan::client
