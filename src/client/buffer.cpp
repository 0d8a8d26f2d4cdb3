#include "client/buffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace treescan::client {

namespace {

// Storage of a buffer's bytes kept for its next contents: at most this much.
constexpr size_t kKeptCapacity = 64 * 1024;
constexpr size_t kFirstReserve = 4096;

// Empty storage for new contents of buf: its spare, or new storage when it has none.
std::vector<uint8_t> TakeStorage(Buf_T& buf) {
    std::vector<uint8_t> storage = std::move(buf.spare);
    storage.clear();
    storage.reserve(std::min<size_t>(buf.capacity, kFirstReserve));
    return storage;
}

// Keeps storage as buf's spare, unless it is too big to keep.
void KeepStorage(Buf_T& buf, std::vector<uint8_t>&& storage) {
    if (storage.capacity() <= kKeptCapacity)
        buf.spare = std::move(storage);
    else
        buf.spare = std::vector<uint8_t>();
}

// Empties storage, keeping it unless it is too big to keep.
void EmptyKeeping(std::vector<uint8_t>& storage) {
    if (storage.capacity() > kKeptCapacity)
        storage = std::vector<uint8_t>(); // given back to the heap
    else
        storage.clear();
}

// Writes a header with a count of 0 at the start of bytes, which hold at least the header.
void StoreHeader(uint8_t* bytes, BufferContent content, uint32_t detail) {
    StoreU32(bytes, static_cast<uint32_t>(content));
    StoreU32(bytes + 4, detail);
    StoreU32(bytes + kCountOffset, 0);
}

} // namespace

void ByteWriter::PatchU32(size_t offset, uint32_t value) {
    if (offset > bytes_.size() || bytes_.size() - offset < 4)
        return;
    StoreU32(bytes_.data() + offset, value);
}

std::optional<ByteWriter> StartContent(Buf_T& buf, BufferContent content, uint32_t detail) {
    if (buf.capacity < kHeaderBytes)
        return std::nullopt;
    std::vector<uint8_t> storage = TakeStorage(buf);
    storage.resize(kHeaderBytes);
    StoreHeader(storage.data(), content, detail);
    return ByteWriter(buf.capacity, std::move(storage));
}

void FinishContent(Buf_T& buf, ByteWriter& writer, uint32_t count) {
    writer.PatchU32(kCountOffset, count);
    KeepStorage(buf, std::exchange(buf.bytes, writer.Take()));
    buf.cursor.Rewind(count);
}

bool AppendTextEntry(Buf_T& buf, std::string_view text) {
    std::vector<uint8_t>& bytes = buf.bytes;
    size_t more = 4 + text.size();
    if (bytes.size() < kHeaderBytes || text.size() > UINT32_MAX || more > buf.capacity ||
        bytes.size() > buf.capacity - more)
        return false;
    size_t at = bytes.size();
    bytes.resize(at + more);
    StoreU32(bytes.data() + at, static_cast<uint32_t>(text.size()));
    std::memcpy(bytes.data() + at + 4, text.data(), text.size());
    uint32_t count = LoadU32(bytes.data() + kCountOffset) + 1;
    StoreU32(bytes.data() + kCountOffset, count);
    buf.cursor.Rewind(count);
    return true;
}

bool ResetContent(Buf_T& buf, BufferContent content, uint32_t detail) {
    if (buf.capacity < kHeaderBytes)
        return false;
    if (buf.bytes.capacity() < kHeaderBytes)
        buf.bytes = TakeStorage(buf);
    buf.bytes.resize(kHeaderBytes);
    StoreHeader(buf.bytes.data(), content, detail);
    buf.cursor.Rewind(0);
    return true;
}

bool ReplaceContent(Buf_T& buf, std::span<const uint8_t> contents, uint32_t count) {
    if (contents.size() > buf.capacity)
        return false;
    if (buf.bytes.capacity() < contents.size())
        buf.bytes = TakeStorage(buf);
    buf.bytes.assign(contents.begin(), contents.end());
    buf.cursor.Rewind(count);
    return true;
}

void ClearForReuse(Buf_T& buf) {
    buf.capacity = 0;
    EmptyKeeping(buf.bytes);
    EmptyKeeping(buf.spare);
    buf.cursor.Rewind(0);
}

} // namespace treescan::client
