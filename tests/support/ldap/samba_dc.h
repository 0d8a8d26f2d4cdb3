// A private Samba Active Directory domain controller for tests: scripts/samba-dc.sh provisions
// the domain TREE.TEST with its population into a fresh temporary directory and starts samba on
// a loopback address of its own (samba's ports are fixed, so each server needs one). The
// Administrator's password is generated per run and kept in a file of mode 0600. The destructor
// stops samba by its pid and removes the directory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace treescan::testing {

class SambaDc {
  public:
    // Why a Samba DC cannot run here (samba or ldb-tools missing, not root), for GTEST_SKIP;
    // none when it can.
    static std::optional<std::string> CannotRun();

    // Starts the server on address; throws std::runtime_error with the script's output when
    // it does not start.
    explicit SambaDc(std::string address = "127.0.0.5");
    ~SambaDc();
    SambaDc(const SambaDc&) = delete;
    SambaDc& operator=(const SambaDc&) = delete;

    std::string LdapsUri() const { return "ldaps://" + address_; }
    std::string LdapUri() const { return "ldap://" + address_; }
    static constexpr const char* kBaseDn = "DC=tree,DC=test";
    static constexpr const char* kAdminDn = "CN=Administrator,CN=Users,DC=tree,DC=test";
    // The Administrator's password, one line, mode 0600 (what DS_PASSWORD_FILE takes).
    std::filesystem::path PasswordFile() const { return dir_ / "password"; }
    const std::filesystem::path& Directory() const { return dir_; }

  private:
    std::string address_;
    std::filesystem::path dir_;
};

} // namespace treescan::testing
