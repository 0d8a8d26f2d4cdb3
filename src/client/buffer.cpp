#include "client/buffer.h"

#include <algorithm>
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

bool ResetContent(Buf_T& buf, BufferContent content, uint32_t detail) {
    if (buf.capacity < kHeaderBytes)
        return false;
    if (buf.bytes.capacity() < kHeaderBytes)
        buf.bytes = TakeStorage(buf.capacity);
    buf.bytes.resize(kHeaderBytes);
    uint32_t words[] = {static_cast<uint32_t>(content), detail, 0};
    for (size_t i = 0; i < kHeaderBytes; ++i)
        buf.bytes[i] = static_cast<uint8_t>(words[i / 4] >> (8 * (i % 4)));
    buf.cursor.Rewind(0);
    return true;
}

void RecycleStorage(Buf_T& buf) {
    KeepStorage(std::move(buf.bytes));
    buf.bytes.clear();
}

} // namespace treescan::client
