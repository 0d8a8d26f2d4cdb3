// TEMPORARY: a private slapd for the session tests until the shared test server lands.
#pragma once

#include <string>
#include <sys/types.h>

namespace treescan::testing {

class PrivateSlapd {
  public:
    static PrivateSlapd& Shared();
    ~PrivateSlapd();

    std::string LdapUrl() const { return "ldap://127.0.0.1:" + std::to_string(ldapPort_); }
    std::string LdapsUrl() const { return "ldaps://127.0.0.1:" + std::to_string(ldapsPort_); }
    std::string LdapiUrl() const;
    const std::string& Dir() const { return dir_; }
    std::string CaCertFile() const { return dir_ + "/server.crt"; }
    const std::string& ReaderPassword() const { return password_; }

  private:
    PrivateSlapd();
    std::string dir_;
    std::string password_;
    int ldapPort_ = 0;
    int ldapsPort_ = 0;
    pid_t pid_ = -1;
};

int FreePort();

} // namespace treescan::testing
