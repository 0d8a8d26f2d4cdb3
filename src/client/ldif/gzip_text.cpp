/*
 * Inflates gzip data through one loop that feeds zlib the input and grows the output a chunk at a
 * time, up to the caller's limit. Its two callers differ in how they take the result: Inflate
 * accepts only input whose last member ended, while InflateHead also keeps what came out before
 * the input ran short or the output filled.
 */
#include "client/ldif/gzip_text.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace treescan::client::ldif {

namespace {

// zlib's stream, ended by its holder.
class InflateStream {
  public:
    InflateStream() {
        // 16 + MAX_WBITS: a gzip wrapper, with its CRC and length checked.
        ok_ = inflateInit2(&stream_, 16 + MAX_WBITS) == Z_OK;
    }
    ~InflateStream() {
        if (ok_)
            inflateEnd(&stream_);
    }
    // A copy would hold the same zlib state, and both destructors would end it.
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    bool Ok() const { return ok_; }
    z_stream& Get() { return stream_; }

  private:
    // Zeroed before the constructor's body runs, since inflateInit2 reads the allocator fields and
    // takes null to mean zlib's own.
    z_stream stream_{};
    bool ok_ = false;
};

// Inflates bytes into out, up to maxBytes; the last zlib result (Z_STREAM_END once every member
// ended, Z_BUF_ERROR for input cut short or output full).
int InflateInto(std::string_view bytes, size_t maxBytes, std::string& out, bool& over) {
    InflateStream inflater;
    if (!inflater.Ok())
        return Z_MEM_ERROR;
    z_stream& stream = inflater.Get();
    std::string_view rest = bytes;
    over = false;
    int result = Z_OK;
    constexpr size_t kChunk = size_t{1} << 20;
    while (true) {
        // zlib counts input in a uInt, so longer input goes in slices of at most UINT_MAX bytes.
        const uInt input = static_cast<uInt>(std::min<size_t>(rest.size(), UINT_MAX));
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(rest.data()));
        stream.avail_in = input;
        // A full output and input cut short return the same code; over lets Inflate tell them
        // apart.
        if (out.size() == maxBytes) {
            over = true;
            return Z_BUF_ERROR;
        }
        // With a limit of 2.5 MiB, full rounds get 1 MiB, 1 MiB and 512 KiB.
        const size_t room = std::min(kChunk, maxBytes - out.size());
        const size_t before = out.size();
        out.resize(before + room);
        // Taken anew each round, because the resize may have moved the buffer.
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        stream.avail_out = static_cast<uInt>(room);
        result = inflate(&stream, Z_NO_FLUSH);
        // Cut back to the bytes written, so that the next round appends right after them and no
        // padding stays in the result.
        out.resize(before + room - stream.avail_out);
        rest.remove_prefix(input - stream.avail_in);
        if (result == Z_STREAM_END) {
            // Another member may follow, as gzip writes for files joined with cat.
            if (rest.empty())
                return Z_STREAM_END;
            // Bytes left after a member are read as the start of another and must form one.
            if (inflateReset(&stream) != Z_OK)
                return Z_STREAM_ERROR;
            continue;
        }
        if (result != Z_OK && result != Z_BUF_ERROR)
            return result;
        // Input that runs out can first give Z_OK; the next round then has nothing to feed, leaves
        // its room untouched and ends here. With the room used up, the loop goes on to a new chunk
        // instead.
        if (result == Z_BUF_ERROR && stream.avail_out != 0)
            return Z_BUF_ERROR; // no progress: the input ended inside a member
    }
}

} // namespace

bool IsGzip(std::string_view bytes) {
    // Where char is signed, 0x8b would be negative and never compare equal without the cast.
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
           static_cast<unsigned char>(bytes[1]) == 0x8b;
}

std::optional<std::string> Inflate(std::string_view bytes, std::string& reason, size_t maxBytes) {
    std::string out;
    bool over = false;
    const int result = InflateInto(bytes, maxBytes, out, over);
    if (result == Z_STREAM_END)
        return out;
    if (over)
        reason = "inflates to more than " + std::to_string(maxBytes) + " bytes";
    else if (result == Z_BUF_ERROR)
        reason = "not a complete gzip stream (cut short)";
    else if (result == Z_MEM_ERROR)
        reason = "not enough memory to inflate it";
    else
        reason = "not a valid gzip stream";
    return std::nullopt;
}

std::string InflateHead(std::string_view bytes, size_t maxBytes) {
    std::string out;
    bool over = false;
    const int result = InflateInto(bytes, maxBytes, out, over);
    // A head usually stops inside a member, so Z_BUF_ERROR is expected; after other errors the
    // partial output is dropped.
    if (result != Z_STREAM_END && result != Z_BUF_ERROR && result != Z_OK)
        out.clear();
    return out;
}

} // namespace treescan::client::ldif
