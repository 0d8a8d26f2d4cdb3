// Reads a regular file whole into memory. The file is opened without blocking (a FIFO with no
// writer would block open() for ever) and checked to be a regular file before it is read, so a
// FIFO, a device or a directory is refused at once. The bytes are a copy: a file truncated or
// changed while the program runs cannot fault the reader, as a mapping of it would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace treescan::client {

// The bytes of the regular file at path; none with the reason ("not a regular file", "longer
// than N bytes" past maxBytes, or the system's text for errno) in reason.
std::optional<std::string> ReadRegularFile(const std::string& path, std::string& reason,
                                           size_t maxBytes = SIZE_MAX);

} // namespace treescan::client
