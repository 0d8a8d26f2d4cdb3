// A private Samba Active Directory domain controller for tests: scripts/samba-dc.sh provisions
// the domain TREE.TEST with its population into a fresh temporary directory and starts samba on
// a loopback address of its own (samba's ports are fixed, so each server needs one). The
// Administrator's password is generated per run and kept in a file of mode 0600. Another DC
// may be joined to that domain (samba-dc.sh join) and started on an address of its own. The
// destructor stops samba by its pid and removes the directory.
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
    // Joins another domain controller, name (its NetBIOS name; its dNSHostName is name in lower
    // case under tree.test), to the domain of first, as a writable or a read-only DC, and starts
    // it on address; throws as above. first must outlive it.
    enum class Role { kWritable, kReadOnly };
    SambaDc(const SambaDc& first, std::string address, const std::string& name,
            Role role = Role::kWritable);
    ~SambaDc();
    SambaDc(const SambaDc&) = delete;
    SambaDc& operator=(const SambaDc&) = delete;

    std::string LdapsUri() const { return "ldaps://" + address_; }
    std::string LdapUri() const { return "ldap://" + address_; }
    static constexpr const char* kBaseDn = "DC=tree,DC=test";
    static constexpr const char* kAdminDn = "CN=Administrator,CN=Users,DC=tree,DC=test";
    // The Administrator's password, one line, mode 0600 (what DS_PASSWORD_FILE takes).
    const std::filesystem::path& PasswordFile() const { return passwordFile_; }
    const std::filesystem::path& Directory() const { return dir_; }

  private:
    // Runs samba-dc.sh with arguments ahead of the directory; throws when it fails.
    void Start(const std::string& command, const std::string& arguments);

    std::string address_;
    std::filesystem::path dir_;
    std::filesystem::path passwordFile_;
};

} // namespace treescan::testing
