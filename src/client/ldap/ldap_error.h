// A failed directory request: the LDAP result code (negative for libldap's own codes, such as
// LDAP_SERVER_DOWN or LDAP_TIMEOUT; CompletionCodeOf in ldap_codes.h maps it) and one line
// naming the URL, the request and the reason.
#pragma once

#include <string>

namespace treescan::client::ldap_server {

struct LdapError {
    int code = 0;
    std::string message;
};

} // namespace treescan::client::ldap_server
