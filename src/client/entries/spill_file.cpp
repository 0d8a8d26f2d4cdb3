#include "client/entries/spill_file.h"

#include <string>

namespace treescan::client::entries {

namespace {

// Each text is written as its length (8 bytes) and its bytes; an entry as its DN, its number of
// attributes, and each attribute as its description, its number of values and the values.
bool PutCount(std::FILE* file, uint64_t count) {
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(count >> (8 * i));
    return std::fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes;
}

bool PutText(std::FILE* file, const std::string& text) {
    return PutCount(file, text.size()) &&
           std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

bool GetCount(std::FILE* file, uint64_t& count) {
    unsigned char bytes[8];
    if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes)
        return false;
    count = 0;
    for (int i = 0; i < 8; ++i)
        count |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return true;
}

bool GetText(std::FILE* file, uint64_t limit, std::string& text) {
    uint64_t size = 0;
    if (!GetCount(file, size) || size > limit)
        return false;
    text.resize(size);
    return std::fread(text.data(), 1, size, file) == size;
}

} // namespace

DSCCODE SpillFile::Append(const Entry& entry, uint64_t& offset) {
    if (!file_) {
        file_.reset(std::tmpfile());
        if (!file_)
            return ERR_SYSTEM_ERROR;
    }
    std::FILE* file = file_.get();
    if (!writing_ && std::fseek(file, 0, SEEK_END) != 0)
        return ERR_SYSTEM_ERROR;
    writing_ = true;
    offset = end_;
    bool written = PutText(file, entry.dn) && PutCount(file, entry.attributes.size());
    for (const EntryAttribute& attribute : entry.attributes) {
        written = written && PutText(file, attribute.description) &&
                  PutCount(file, attribute.values.size());
        for (const std::string& value : attribute.values)
            written = written && PutText(file, value);
    }
    if (!written)
        return ERR_SYSTEM_ERROR;
    const long end = std::ftell(file);
    if (end < 0)
        return ERR_SYSTEM_ERROR;
    end_ = static_cast<uint64_t>(end);
    return 0;
}

DSCCODE SpillFile::Read(uint64_t offset, Entry& entry) {
    std::FILE* file = file_.get();
    if (file == nullptr || offset >= end_)
        return ERR_SYSTEM_ERROR;
    // A seek between a write and a read is what the stream needs to turn round.
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0)
        return ERR_SYSTEM_ERROR;
    writing_ = false;
    uint64_t attributes = 0;
    if (!GetText(file, end_, entry.dn) || !GetCount(file, attributes) || attributes > end_)
        return ERR_SYSTEM_ERROR;
    entry.attributes.resize(attributes);
    for (EntryAttribute& attribute : entry.attributes) {
        uint64_t values = 0;
        if (!GetText(file, end_, attribute.description) || !GetCount(file, values) || values > end_)
            return ERR_SYSTEM_ERROR;
        attribute.values.resize(values);
        for (std::string& value : attribute.values) {
            if (!GetText(file, end_, value))
                return ERR_SYSTEM_ERROR;
        }
    }
    return 0;
}

} // namespace treescan::client::entries
