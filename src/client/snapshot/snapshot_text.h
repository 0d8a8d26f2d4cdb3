// Where a snapshot's bytes come from: a text in memory, or a regular file read a range at a time,
// so that a file's text is never held whole beside the system's own cache of it. The loader
// reads it more than once (its lines, then its YAML), each time through bounded buffers.
#pragma once

#include "client/core/regular_file.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace treescan::client {

class SnapshotText {
  public:
    explicit SnapshotText(std::string_view text) : memory_(text) {}
    explicit SnapshotText(RegularFile file) : file_(std::move(file)) {}

    // Copies the bytes from offset on into buffer, until it is full or the text ends (a file
    // may have shrunk since it was read last); their count, or -1 with errno set. Several
    // threads may read at once.
    ptrdiff_t Read(size_t offset, std::span<char> buffer) const;

  private:
    std::string_view memory_;
    std::optional<RegularFile> file_;
};

// libyaml's input from a range of a SnapshotText, read on demand into libyaml's own buffer.
class YamlTextInput {
  public:
    YamlTextInput(const SnapshotText& text, size_t begin, size_t end = SIZE_MAX)
        : text_(text), at_(begin), end_(end) {}

    // libyaml's read handler; self is the YamlTextInput.
    static int Read(void* self, unsigned char* buffer, size_t size, size_t* length);
    // The errno of a read that failed; 0 while none has.
    int failure() const { return failure_; }

  private:
    const SnapshotText& text_;
    size_t at_;
    size_t end_;
    int failure_ = 0;
};

} // namespace treescan::client
