// The client's request and result buffers and the byte encoding of what they hold.
//
// A buffer holds at most `capacity` bytes. Every integer is a 32-bit little-endian word, every
// text a 32-bit little-endian length and its bytes (no terminator). The bytes begin with a
// header of three words: what the buffer holds (BufferContent), a detail of it (the request
// operation or the information type of a result) and the number of entries; the entries follow.
// The Get operations take the entries out strictly in order through a ByteReader, so corrupt or
// exhausted bytes give a completion code and never a read past the end.
#pragma once

#include "platform/client_sdk.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::client {

enum class BufferContent : uint32_t {
    Nothing = 0,   // freshly obtained, never prepared or filled
    NameRequest,   // names put in for a read, schema read or search (DSInitBuf 3, 6, 12, 15)
    FilterRequest, // a search filter expression (DSInitBuf 28)
    Listing,       // DSList
    ObjectRead,    // DSRead
    AttrDefs,      // DSReadAttrDef
    ClassDefs,     // DSReadClassDef
    SearchResult,  // DSSearch
    Partitions,    // DSListPartitions
};

constexpr size_t kHeaderBytes = 12;
constexpr size_t kCountOffset = 8;

// The little-endian word at bytes; writing one there. On a little-endian machine a word is
// copied whole, which compilers turn into one load or store.
inline uint32_t LoadU32(const uint8_t* bytes) {
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}
inline void StoreU32(uint8_t* bytes, uint32_t value) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes, &value, sizeof value);
        return;
    }
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Appends the encoding to a byte vector that must not grow past a limit.
class ByteWriter {
  public:
    explicit ByteWriter(size_t limit) : limit_(limit) {}
    // Appends to bytes already written, in their storage.
    ByteWriter(size_t limit, std::vector<uint8_t>&& bytes)
        : limit_(limit), bytes_(std::move(bytes)) {}

    size_t Size() const { return bytes_.size(); }
    bool Fits(size_t more) const { return more <= limit_ && bytes_.size() <= limit_ - more; }
    // Each Put appends only when the whole item fits, and says whether it did.
    // Defined here so that the many small puts of a result compile to a few stores.
    bool PutU32(uint32_t value) {
        if (!Fits(4))
            return false;
        AppendU32(value);
        return true;
    }
    bool PutText(std::string_view text) { // as PutBytes
        return PutBytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    }
    bool PutBytes(std::span<const uint8_t> bytes) { // a word with the length, then the bytes
        if (bytes.size() > UINT32_MAX || !Fits(4 + bytes.size()))
            return false;
        AppendU32(static_cast<uint32_t>(bytes.size()));
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return true;
    }
    // A word with the number of texts, then each as PutText puts it; all or nothing. The size
    // is checked and the bytes grown once, as a class definition puts many names.
    bool PutTextList(std::span<const std::string> texts) {
        size_t more = 4;
        for (const std::string& text : texts) {
            if (text.size() > UINT32_MAX)
                return false;
            more += 4 + text.size(); // texts in memory cannot add up past SIZE_MAX
        }
        if (texts.size() > UINT32_MAX || !Fits(more))
            return false;
        size_t at = bytes_.size();
        bytes_.resize(at + more);
        uint8_t* out = bytes_.data() + at;
        StoreU32(out, static_cast<uint32_t>(texts.size()));
        out += 4;
        for (const std::string& text : texts) {
            StoreU32(out, static_cast<uint32_t>(text.size()));
            std::memcpy(out + 4, text.data(), text.size());
            out += 4 + text.size();
        }
        return true;
    }
    bool PutRaw(std::span<const uint8_t> bytes) {
        if (!Fits(bytes.size()))
            return false;
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return true;
    }
    void PatchU32(size_t offset, uint32_t value);
    void Truncate(size_t size) { bytes_.resize(size); }
    std::vector<uint8_t> Take() { return std::move(bytes_); }
    std::span<const uint8_t> View() const { return bytes_; }

  private:
    void AppendU32(uint32_t value) {
        size_t at = bytes_.size();
        bytes_.resize(at + 4);
        StoreU32(bytes_.data() + at, value);
    }

    size_t limit_;
    std::vector<uint8_t> bytes_;
};

// Reads the encoding from a span; every read fails, leaving the position where it was, when
// the bytes run out.
class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> bytes, size_t pos = 0)
        : bytes_(bytes), pos_(pos) {}

    size_t Pos() const { return pos_; }
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    // Defined here, as every Get operation reads a few of them.
    std::optional<uint32_t> U32() {
        if (!Holds(4))
            return std::nullopt;
        uint32_t value = LoadU32(bytes_.data() + pos_);
        pos_ += 4;
        return value;
    }
    // Words into each of out, all or none; false when the bytes do not hold them all. Checked
    // once, as a definition's entry is read as a run of words.
    bool U32s(std::span<uint32_t> out) {
        if (out.size() > SIZE_MAX / 4 || !Holds(4 * out.size()))
            return false;
        for (uint32_t& word : out) {
            word = LoadU32(bytes_.data() + pos_);
            pos_ += 4;
        }
        return true;
    }
    std::optional<std::string_view> Text() {
        auto text = Bytes();
        if (!text)
            return std::nullopt;
        return std::string_view(reinterpret_cast<const char*>(text->data()), text->size());
    }
    // A word with the length, then the bytes.
    std::optional<std::span<const uint8_t>> Bytes() {
        if (!Holds(4))
            return std::nullopt;
        size_t length = LoadU32(bytes_.data() + pos_);
        if (bytes_.size() - pos_ - 4 < length)
            return std::nullopt;
        std::span<const uint8_t> raw = bytes_.subspan(pos_ + 4, length);
        pos_ += 4 + length;
        return raw;
    }

  private:
    bool Holds(size_t count) const {
        return pos_ <= bytes_.size() && bytes_.size() - pos_ >= count;
    }

    std::span<const uint8_t> bytes_;
    size_t pos_;
};

// Where the Get operations stand in a result: what has been taken out so far.
struct ResultCursor {
    size_t pos = kHeaderBytes; // next byte to take
    uint32_t entriesLeft = 0;  // top-level entries not yet taken
    bool headTaken = false;    // the part before the entries (a partition listing's server)
    uint32_t attrsLeft = 0;    // attributes of the current search entry not yet taken
    uint32_t valuesLeft = 0;   // values of the current attribute not yet taken
    uint32_t syntax = 0;       // syntax of the current attribute
    uint32_t listsLeft = 0;    // item lists of the current class definition not yet counted
    uint32_t itemsLeft = 0;    // items of the current list not yet taken

    // Back before the first of count entries. Sets the fields one by one, which spares the
    // copy of a new cursor that every filled buffer would make.
    void Rewind(uint32_t count) {
        pos = kHeaderBytes;
        entriesLeft = count;
        headTaken = false;
        attrsLeft = 0;
        valuesLeft = 0;
        syntax = 0;
        listsLeft = 0;
        itemsLeft = 0;
    }
};

} // namespace treescan::client

// A buffer as the caller holds it: its size, its bytes and the position of the Get operations.
struct Buf_T {
    uint32_t capacity = 0;
    std::vector<uint8_t> bytes; // header and entries; empty until prepared or filled
    treescan::client::ResultCursor cursor;
    // Storage for the next contents: what bytes held before they were last replaced. Buffers
    // are filled over and over, and this spares the heap.
    std::vector<uint8_t> spare;
};

namespace treescan::client {

struct BufferHeader {
    BufferContent content = BufferContent::Nothing;
    uint32_t detail = 0;
    uint32_t count = 0;
};

// The header of the bytes, or none when they hold nothing readable. Defined here, as every
// operation on a buffer reads it.
inline std::optional<BufferHeader> ReadHeader(const Buf_T& buf) {
    if (buf.bytes.size() < kHeaderBytes)
        return std::nullopt;
    const uint8_t* bytes = buf.bytes.data();
    return BufferHeader{static_cast<BufferContent>(LoadU32(bytes)), LoadU32(bytes + 4),
                        LoadU32(bytes + kCountOffset)};
}

// A writer for new contents of buf, in buf's spare storage, its header written with a count of
// 0; none when not even the header fits the buffer. buf holds what it held until FinishContent.
std::optional<ByteWriter> StartContent(Buf_T& buf, BufferContent content, uint32_t detail);

// Replaces what buf holds with the writer's bytes and rewinds the Get operations. The storage
// of what buf held becomes its spare for the next StartContent.
void FinishContent(Buf_T& buf, ByteWriter& writer, uint32_t count);

// Storage of a buffer's bytes kept for its next contents: at most this much.
constexpr size_t kKeptCapacity = 64 * 1024;

// Writes a header with a count of 0 at the start of bytes, which hold at least the header.
inline void StoreHeader(uint8_t* bytes, BufferContent content, uint32_t detail) {
    StoreU32(bytes, static_cast<uint32_t>(content));
    StoreU32(bytes + 4, detail);
    StoreU32(bytes + kCountOffset, 0);
}

// Gives buf's bytes, empty, the storage of its spare, or new storage when it has none.
void RenewStorage(Buf_T& buf);

// Empties storage, keeping it unless it is too big to keep.
inline void EmptyKeeping(std::vector<uint8_t>& storage) {
    if (storage.capacity() > kKeptCapacity) [[unlikely]]
        storage = std::vector<uint8_t>(); // given back to the heap
    else
        storage.clear();
}

// The operations below are defined here, as a request is prepared and a buffer obtained and
// freed over and over, a few words each time.

// Appends a text entry (a name put into a request) to what buf holds, in its own storage, counts
// it in the header and rewinds the Get operations, as a writer over the bytes and FinishContent
// would; false, leaving buf as it was, when buf holds no header or the entry does not fit.
inline bool AppendTextEntry(Buf_T& buf, std::string_view text) {
    std::vector<uint8_t>& bytes = buf.bytes;
    size_t more = 4 + text.size();
    if (bytes.size() < kHeaderBytes || text.size() > UINT32_MAX || more > buf.capacity ||
        bytes.size() > buf.capacity - more)
        return false;
    // Room first, so that the inserts below cannot fail halfway. They put the entry in rather
    // than resize and write over it, which would clear the bytes first.
    if (bytes.capacity() - bytes.size() < more) [[unlikely]]
        bytes.reserve(std::max(2 * bytes.capacity(), bytes.size() + more));
    uint8_t length[4];
    StoreU32(length, static_cast<uint32_t>(text.size()));
    bytes.insert(bytes.end(), length, length + 4);
    auto first = reinterpret_cast<const uint8_t*>(text.data());
    bytes.insert(bytes.end(), first, first + text.size());
    uint32_t count = LoadU32(bytes.data() + kCountOffset) + 1;
    StoreU32(bytes.data() + kCountOffset, count);
    buf.cursor.Rewind(count);
    return true;
}

// Replaces what buf holds with a header and no entries, as StartContent and FinishContent with a
// count of 0 do, in buf's own storage; false, leaving buf as it was, when the header does not fit.
inline bool ResetContent(Buf_T& buf, BufferContent content, uint32_t detail) {
    if (buf.capacity < kHeaderBytes)
        return false;
    if (buf.bytes.capacity() < kHeaderBytes) [[unlikely]]
        RenewStorage(buf);
    buf.bytes.resize(kHeaderBytes);
    StoreHeader(buf.bytes.data(), content, detail);
    buf.cursor.Rewind(0);
    return true;
}

// Replaces what buf holds with contents encoded before, a header and count entries, and rewinds
// the Get operations, as StartContent, raw puts of the entries and FinishContent do, in buf's own
// storage; false, leaving buf as it was, when they do not fit.
inline bool ReplaceContent(Buf_T& buf, std::span<const uint8_t> contents, uint32_t count) {
    if (contents.size() > buf.capacity)
        return false;
    if (buf.bytes.capacity() < contents.size()) [[unlikely]]
        RenewStorage(buf);
    buf.bytes.assign(contents.begin(), contents.end());
    buf.cursor.Rewind(count);
    return true;
}

// Empties a buffer that is freed, as a new one is, but keeps the storage of its bytes (when of
// moderate size) for the caller that obtains it next: callers free and obtain buffers all the
// time, and a buffer's first request would otherwise go to the heap.
inline void ClearForReuse(Buf_T& buf) {
    buf.capacity = 0;
    EmptyKeeping(buf.bytes);
    EmptyKeeping(buf.spare);
    buf.cursor.Rewind(0);
}

} // namespace treescan::client
