#include "client/buffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace treescan::client {

namespace {

// Storage of buffers' bytes kept for reuse: a few vectors of moderate capacity.
constexpr size_t kKeptStorage = 16;
constexpr size_t kKeptCapacity = 64 * 1024;
constexpr size_t kFirstReserve = 4096;

std::vector<std::vector<uint8_t>>& KeptStorage() {
    static std::vector<std::vector<uint8_t>> kept;
    return kept;
}

std::vector<uint8_t> TakeStorage(size_t limit) {
    std::vector<uint8_t> storage;
    auto& kept = KeptStorage();
    if (!kept.empty()) {
        storage = std::move(kept.back());
        kept.pop_back();
        storage.clear();
    }
    storage.reserve(std::min(limit, kFirstReserve));
    return storage;
}

void KeepStorage(std::vector<uint8_t>&& storage) {
    auto& kept = KeptStorage();
    if (storage.capacity() == 0 || storage.capacity() > kKeptCapacity ||
        kept.size() >= kKeptStorage)
        return;
    kept.push_back(std::move(storage));
}

} // namespace

void ByteWriter::PatchU32(size_t offset, uint32_t value) {
    if (offset > bytes_.size() || bytes_.size() - offset < 4)
        return;
    for (int i = 0; i < 4; ++i)
        bytes_[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::optional<ByteWriter> StartContent(const Buf_T& buf, BufferContent content, uint32_t detail) {
    ByteWriter writer(buf.capacity, TakeStorage(buf.capacity));
    if (!writer.PutU32(static_cast<uint32_t>(content)) || !writer.PutU32(detail) ||
        !writer.PutU32(0))
        return std::nullopt;
    return writer;
}

void FinishContent(Buf_T& buf, ByteWriter& writer, uint32_t count) {
    writer.PatchU32(kCountOffset, count);
    KeepStorage(std::exchange(buf.bytes, writer.Take()));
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
        buf.bytes = TakeStorage(buf.capacity);
    buf.bytes.resize(kHeaderBytes);
    StoreU32(buf.bytes.data(), static_cast<uint32_t>(content));
    StoreU32(buf.bytes.data() + 4, detail);
    StoreU32(buf.bytes.data() + kCountOffset, 0);
    buf.cursor.Rewind(0);
    return true;
}

void ClearForReuse(Buf_T& buf) {
    buf.capacity = 0;
    if (buf.bytes.capacity() > kKeptCapacity)
        buf.bytes = std::vector<uint8_t>(); // too big to keep: given back to the heap
    else
        buf.bytes.clear();
    buf.cursor.Rewind(0);
}

} // namespace treescan::client
