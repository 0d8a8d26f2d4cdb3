// A file that lives in memory only (memfd), reachable by a path, for code that opens files by
// name.
#pragma once

#include <string>
#include <string_view>

namespace treescan::fuzz {

class MemoryFile {
  public:
    explicit MemoryFile(const char* name);
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile();

    // Replaces the content; false when it could not be written.
    bool Assign(std::string_view content);
    // The path that opens the file ("/proc/self/fd/N").
    const std::string& Path() const { return path_; }

  private:
    int fd_;
    std::string path_;
};

} // namespace treescan::fuzz
