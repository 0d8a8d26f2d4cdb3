// Where a referral or continuation reference may be followed, and how, so that it never lowers
// the protection the user chose for the password:
//   - only servers on the host of the directory URL, and an ldapi:// socket only when it is the
//     directory URL's own socket (a socket elsewhere may belong to anyone);
//   - after ldaps:// or StartTLS, an ldap:// server is reached with StartTLS, required (when it
//     fails, the referral is not followed); an ldaps:// server needs no StartTLS.
// The session then binds as the user's settings say, over that protection.
#pragma once

#include "client/ldap/ldap_session_settings.h"
#include "client/ldap/ldap_url.h"

#include <optional>
#include <string>

namespace treescan::client::ldap_server {

struct ReferralTarget {
    SessionSettings settings; // settings.url: the server's URI, without a base
    std::string base;         // the URL's DN; empty when it names none
    bool sameServer = false;  // the server of the directory URL itself
};

// How to follow url from the directory at directory, opened with user's settings; none when it
// does not parse or must not be followed.
std::optional<ReferralTarget> FollowReferral(const SessionSettings& user, const LdapUrl& directory,
                                             const std::string& url);

} // namespace treescan::client::ldap_server
