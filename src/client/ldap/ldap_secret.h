// The password for a simple bind, read from a protected file and wiped from memory when done.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::client::ldap_server {

// Bytes that are overwritten with zeros when wiped or destroyed. Not copyable, so that no copy
// of the secret outlives the wipe.
class Secret {
  public:
    explicit Secret(size_t size) : bytes_(size) {}
    Secret(Secret&& other) noexcept = default;
    Secret& operator=(Secret&& other) noexcept;
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    ~Secret() { Wipe(); }

    std::string_view View() const { return {bytes_.data(), bytes_.size()}; }
    std::span<char> Bytes() { return bytes_; }
    // Keeps the first length bytes; the rest are wiped. The buffer stays where it is.
    void Truncate(size_t length);
    void Wipe();

  private:
    std::vector<char> bytes_;
};

// Reads the password from the file at path: the file's bytes less one trailing newline. Refuses,
// with a message in error naming the file, a file that is not a regular file, that group or
// others may read, or that holds no password (an empty password would make the bind
// unauthenticated rather than fail).
std::optional<Secret> ReadPasswordFile(const std::string& path, std::string& error);

} // namespace treescan::client::ldap_server
