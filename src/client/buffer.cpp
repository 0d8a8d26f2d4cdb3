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

std::optional<std::span<const uint8_t>> ByteReader::Raw(size_t count) {
    if (pos_ > bytes_.size() || bytes_.size() - pos_ < count)
        return std::nullopt;
    std::span<const uint8_t> raw = bytes_.subspan(pos_, count);
    pos_ += count;
    return raw;
}

std::optional<uint32_t> ByteReader::U32() {
    auto raw = Raw(4);
    if (!raw)
        return std::nullopt;
    return static_cast<uint32_t>((*raw)[0]) | static_cast<uint32_t>((*raw)[1]) << 8 |
           static_cast<uint32_t>((*raw)[2]) << 16 | static_cast<uint32_t>((*raw)[3]) << 24;
}

std::optional<std::string_view> ByteReader::Text() {
    auto text = Bytes();
    if (!text)
        return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(text->data()), text->size());
}

std::optional<std::span<const uint8_t>> ByteReader::Bytes() {
    size_t start = pos_;
    auto length = U32();
    if (!length)
        return std::nullopt;
    auto raw = Raw(*length);
    if (!raw)
        pos_ = start;
    return raw;
}

std::optional<BufferHeader> ReadHeader(const Buf_T& buf) {
    ByteReader reader(buf.bytes);
    auto content = reader.U32();
    auto detail = reader.U32();
    auto count = reader.U32();
    if (!content || !detail || !count)
        return std::nullopt;
    return BufferHeader{static_cast<BufferContent>(*content), *detail, *count};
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
    buf.cursor = ResultCursor{};
    buf.cursor.entriesLeft = count;
}

void RecycleStorage(Buf_T& buf) {
    KeepStorage(std::move(buf.bytes));
    buf.bytes.clear();
}

} // namespace treescan::client
