// A private 389 Directory Server for tests, made and stopped by scripts/ds389.sh in a fresh
// temporary directory: the sample entries and the script's population, listening on 127.0.0.1
// on a free port; the Directory Manager's password is generated for the instance and kept in a
// 0600 file of that directory. The destructor stops the server by its pid.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace treescan::testing {

class Ds389Server {
  public:
    // Why no instance can be made here (389-ds-base not installed, not root); none when one can.
    static std::optional<std::string> Unavailable();

    // Starts the server; throws std::runtime_error with the script's output when it fails.
    Ds389Server();
    ~Ds389Server();
    Ds389Server(const Ds389Server&) = delete;
    Ds389Server& operator=(const Ds389Server&) = delete;

    const std::string& Uri() const { return uri_; } // ldap://127.0.0.1:port
    std::string RootDn() const { return "cn=Directory Manager"; }
    std::filesystem::path PasswordFile() const { return dir_ / "password"; }
    const std::filesystem::path& Directory() const { return dir_; }
    // The instance's schema directory (its 99user.ldif).
    std::filesystem::path SchemaDirectory() const;
    // Writes the offline export of the suffix's backend (db2ldif) into ldif: the server is
    // stopped for it and started again; throws std::runtime_error when that fails.
    void ExportOffline(const std::filesystem::path& ldif);

  private:
    std::filesystem::path dir_;
    std::string uri_;
};

} // namespace treescan::testing
