// The workstation's connections to file servers: which server answers at a network address,
// which server a connection handle reaches, and opening new connections. Shared by the
// connection, audit and volume operations.
#pragma once

#include "client/client_state.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace treescan::client {

// The File Server object that answers at an address (the first "Network Address" value of the
// object; transport types compare by their low 8 bits), or NO_OBJECT. A server that is down
// still answers here: its object is found, though Directory::ServerOfObject gives none.
size_t FileServerObjectAt(uint8_t transportType, std::span<const uint8_t> address);

// The open connection of a handle, or null.
const Connection* FindConnection(NetConnHandle handle);

// The server an open connection reaches, or null for a handle that is not open.
const Server* ServerOfConnection(NetConnHandle handle);

// The index of a server of Directory::servers.
size_t ServerIndex(const Server& server);

// The workstation's first connection to servers[server], or null.
const Connection* ConnectionToServer(size_t server);

// Opens a new connection to servers[server] with the next handle; it stays open until the
// client restarts. None when every 16-bit handle is taken.
std::optional<NetConnHandle> OpenConnection(size_t server);

} // namespace treescan::client
