#include "client/entries/spill_file.h"

#include <string>
#include <string_view>

namespace treescan::client::entries {

namespace {

// An entry is written as one record: its size (8 bytes) and its bytes, so that it is read back
// by one read. In the record each text is its length (8 bytes) and its bytes; an entry is its
// DN, its number of attributes, and each attribute its description, its number of values and
// the values.
constexpr size_t kCountBytes = 8;

void PutCount(std::string& record, uint64_t count) {
    char bytes[kCountBytes];
    for (size_t i = 0; i < kCountBytes; ++i)
        bytes[i] = static_cast<char>(count >> (8 * i));
    record.append(bytes, sizeof bytes);
}

void PutText(std::string& record, const std::string& text) {
    PutCount(record, text.size());
    record.append(text);
}

uint64_t CountAt(const unsigned char* bytes) {
    uint64_t count = 0;
    for (size_t i = 0; i < kCountBytes; ++i)
        count |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return count;
}

// Reads the parts of one record, never past its end.
class RecordReader {
  public:
    explicit RecordReader(std::string_view record) : rest_(record) {}

    bool Count(uint64_t& count) {
        if (rest_.size() < kCountBytes)
            return false;
        count = CountAt(reinterpret_cast<const unsigned char*>(rest_.data()));
        rest_.remove_prefix(kCountBytes);
        return true;
    }

    bool Text(std::string& text) {
        uint64_t size = 0;
        if (!Count(size) || size > rest_.size())
            return false;
        text.assign(rest_.data(), size);
        rest_.remove_prefix(size);
        return true;
    }

    // Whether count parts of at least one count each can still follow.
    bool Fits(uint64_t count) const { return count <= rest_.size() / kCountBytes; }
    bool AtEnd() const { return rest_.empty(); }

  private:
    std::string_view rest_;
};

} // namespace

DSCCODE SpillFile::Append(const Entry& entry, uint64_t& offset) {
    if (!file_) {
        file_.reset(std::tmpfile());
        if (!file_)
            return ERR_SYSTEM_ERROR;
    }
    std::FILE* file = file_.get();
    if (!writing_ && std::fseek(file, static_cast<long>(end_), SEEK_SET) != 0)
        return ERR_SYSTEM_ERROR;
    writing_ = true;
    record_.clear();
    PutCount(record_, 0); // the record's size, set below
    PutText(record_, entry.dn);
    PutCount(record_, entry.attributes.size());
    for (const EntryAttribute& attribute : entry.attributes) {
        PutText(record_, attribute.description);
        PutCount(record_, attribute.values.size());
        for (const std::string& value : attribute.values)
            PutText(record_, value);
    }
    std::string size;
    PutCount(size, record_.size() - kCountBytes);
    record_.replace(0, kCountBytes, size);
    if (std::fwrite(record_.data(), 1, record_.size(), file) != record_.size())
        return ERR_SYSTEM_ERROR;
    offset = end_;
    end_ += record_.size();
    position_ = end_;
    return 0;
}

DSCCODE SpillFile::Read(uint64_t offset, Entry& entry) {
    std::FILE* file = file_.get();
    if (file == nullptr || offset >= end_ || end_ - offset < kCountBytes)
        return ERR_SYSTEM_ERROR;
    // A seek between a write and a read is what the stream needs to turn round; records read
    // one after the other need none.
    if (writing_ || position_ != offset) {
        if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0)
            return ERR_SYSTEM_ERROR;
        writing_ = false;
    }
    position_ = end_; // unknown until the record is read whole
    unsigned char sizeBytes[kCountBytes];
    if (std::fread(sizeBytes, 1, sizeof sizeBytes, file) != sizeof sizeBytes)
        return ERR_SYSTEM_ERROR;
    const uint64_t size = CountAt(sizeBytes);
    if (size > end_ - offset - kCountBytes)
        return ERR_SYSTEM_ERROR;
    record_.resize(size);
    if (std::fread(record_.data(), 1, size, file) != size)
        return ERR_SYSTEM_ERROR;
    position_ = offset + kCountBytes + size;
    RecordReader reader(record_);
    uint64_t attributes = 0;
    if (!reader.Text(entry.dn) || !reader.Count(attributes) || !reader.Fits(attributes))
        return ERR_SYSTEM_ERROR;
    entry.attributes.resize(attributes);
    for (EntryAttribute& attribute : entry.attributes) {
        uint64_t values = 0;
        if (!reader.Text(attribute.description) || !reader.Count(values) || !reader.Fits(values))
            return ERR_SYSTEM_ERROR;
        attribute.values.resize(values);
        for (std::string& value : attribute.values) {
            if (!reader.Text(value))
                return ERR_SYSTEM_ERROR;
        }
    }
    return reader.AtEnd() ? 0 : ERR_SYSTEM_ERROR;
}

} // namespace treescan::client::entries
