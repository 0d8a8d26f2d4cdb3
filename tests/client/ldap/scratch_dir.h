// A fresh temporary directory for a test's files, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace treescan::testing {

class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::string Path(std::string_view name) const { return root_ / name; }

  private:
    std::filesystem::path root_;
};

} // namespace treescan::testing
