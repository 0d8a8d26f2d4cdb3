// A file mapped read-only into memory for as long as the object lives.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace treescan::client::ldif {

class MappedFile {
  public:
    // The mapped file; none with "path: reason" in error when it cannot be opened or mapped.
    // An empty file maps to no bytes.
    static std::optional<MappedFile> Open(const std::string& path, std::string& error);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    // The file's bytes; they stay at the same address when the object is moved.
    std::string_view Bytes() const { return {data_, size_}; }

  private:
    MappedFile(const char* data, size_t size) : data_(data), size_(size) {}

    const char* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace treescan::client::ldif
