// Regular files read without blocking on a FIFO: the file is opened without blocking (a FIFO
// with no writer would block open() for ever) and checked to be a regular file before it is
// read, so a FIFO, a device or a directory is refused at once. The bytes are copied out with
// read calls: a file truncated or changed while the program runs cannot fault the reader, as a
// mapping of it would.
#pragma once

#include "client/core/unique_fd.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace treescan::client {

// An open regular file, read a range at a time.
class RegularFile {
  public:
    // The file at path; none with the reason ("not a regular file", or the system's text for
    // errno) in reason.
    static std::optional<RegularFile> Open(const std::string& path, std::string& reason);

    // The file's size when it was opened.
    size_t size() const { return size_; }
    // Reads the bytes from offset on into buffer, until it is full or the file ends (it may
    // have shrunk since it was opened); their count, or -1 with errno set. Several threads may
    // read at once.
    ptrdiff_t ReadAt(size_t offset, std::span<char> buffer) const;

  private:
    // The descriptor is the file's until the shared holder exists, so none is lost on the way.
    RegularFile(UniqueFd&& fd, size_t size)
        : fd_(std::make_shared<const UniqueFd>(std::move(fd))), size_(size) {}

    std::shared_ptr<const UniqueFd> fd_; // shared by copies
    size_t size_ = 0;
};

// The bytes of the regular file at path; none with the reason ("not a regular file", "longer
// than N bytes" past maxBytes, or the system's text for errno) in reason.
std::optional<std::string> ReadRegularFile(const std::string& path, std::string& reason,
                                           size_t maxBytes = SIZE_MAX);

} // namespace treescan::client
