// Helpers of the session tests: settings for the test server and files with given contents.
#pragma once

#include "client/ldap/ldap_session.h"
#include "client/ldap/private_slapd.h"

#include <string>
#include <string_view>
#include <sys/stat.h>

namespace treescan::testing {

inline constexpr const char* kBase = "dc=example,dc=test";
inline constexpr const char* kReaderDn = "cn=reader,dc=example,dc=test";

// Writes contents to path with the given permission bits and returns path.
std::string WriteFile(const std::string& path, std::string_view contents, mode_t mode);

// Settings for url on the test server: its certificate trusted, anonymous.
client::ldap::SessionSettings ServerSettings(const std::string& url);

// Settings that bind as the reader with a private password file holding password.
client::ldap::SessionSettings ReaderSettings(const std::string& password);

// A session that must open; the test fails with the message otherwise.
client::ldap::Session OpenOrFail(const client::ldap::SessionSettings& settings);

} // namespace treescan::testing
