// Where a referral or continuation reference may be followed, and how, so that it never lowers
// the protection the user chose for the password:
//   - an ldapi:// socket only when it is the directory URL's own socket (a socket elsewhere may
//     belong to anyone);
//   - after ldaps:// or StartTLS, an ldap:// server is reached with StartTLS, required (when it
//     fails, the referral is not followed); an ldaps:// server needs no StartTLS;
//   - the servers of the directory URL's host, and the hosts DS_REFERRAL_HOSTS names, bind as
//     the user's settings say; so do the others when that bind is SASL EXTERNAL over TLS whose
//     certificates are verified (the identity is the client certificate: no secret travels).
//     Any other host is bound anonymously, as libldap's own chasing does, so the password never
//     goes to a machine the user did not name.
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

// What libldap's configuration says of the user's bind beyond the settings: SASL_MECH EXTERNAL,
// and TLS_REQCERT demand or hard (server certificates verified).
struct BindFacts {
    bool saslExternal = false;
    bool certificatesVerified = false;
};
BindFacts ConfiguredBindFacts();

// How to follow url from the directory at directory, opened with user's settings and facts;
// none, with the reason in refusal, when it does not parse or must not be followed.
std::optional<ReferralTarget> FollowReferral(const SessionSettings& user, const LdapUrl& directory,
                                             const std::string& url, const BindFacts& facts,
                                             std::string& refusal);
// The same with the configuration's facts, the reason not kept.
std::optional<ReferralTarget> FollowReferral(const SessionSettings& user, const LdapUrl& directory,
                                             const std::string& url);

} // namespace treescan::client::ldap_server
