#include "client/core/buffer.h"

#include <algorithm>
#include <utility>

namespace treescan::client {

namespace {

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

void RenewStorage(Buf_T& buf) {
    buf.bytes = TakeStorage(buf);
}

} // namespace treescan::client
