/*
 * Copies ranges of a snapshot's text into the caller's buffer, from a file or from memory, and
 * feeds them to libyaml through a handler that advances its own offset.
 */
#include "client/snapshot/snapshot_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace treescan::client {

ptrdiff_t SnapshotText::Read(size_t offset, std::span<char> buffer) const {
    if (file_)
        return file_->ReadAt(offset, buffer);
    // Keeps the subtraction below from wrapping.
    if (offset >= memory_.size())
        return 0;
    const size_t count = std::min(buffer.size(), memory_.size() - offset);
    std::memcpy(buffer.data(), memory_.data() + offset, count);
    return static_cast<ptrdiff_t>(count);
}

int YamlTextInput::Read(void* self, unsigned char* buffer, size_t size, size_t* length) {
    auto& input = *static_cast<YamlTextInput*>(self);
    *length = 0;
    // The inner minimum gives zero, not a wrapped count, when the start lies past the end.
    const size_t wanted = std::min(size, input.end_ - std::min(input.at_, input.end_));
    const ptrdiff_t got = input.text_.Read(input.at_, {reinterpret_cast<char*>(buffer), wanted});
    if (got < 0) {
        input.failure_ = errno;
        return 0;
    }
    input.at_ += static_cast<size_t>(got);
    *length = static_cast<size_t>(got);
    // Success with a length of 0 tells libyaml that the input has ended.
    return 1;
}

} // namespace treescan::client
