#include "client/ldap/referral_target.h"

#include "client/directory/directory_types.h"

#include <ldap.h>

#include <memory>

namespace treescan::client::ldap_server {

std::optional<ReferralTarget> FollowReferral(const SessionSettings& user, const LdapUrl& directory,
                                             const std::string& url) {
    LDAPURLDesc* raw = nullptr;
    if (ldap_url_parse(url.c_str(), &raw) != LDAP_URL_SUCCESS)
        return std::nullopt;
    UrlDescPtr desc(raw);
    LdapUrl server;
    server.scheme = desc->lud_scheme ? desc->lud_scheme : "ldap";
    server.host = desc->lud_host ? desc->lud_host : "";
    server.port = server.scheme == "ldapi" ? 0 : desc->lud_port;
    if (server.scheme == "ldapi" ? directory.scheme != "ldapi" || server.host != directory.host
                                 : !NamesEqual(server.host, directory.host))
        return std::nullopt;

    ReferralTarget target;
    target.settings = user;
    target.settings.url = ServerUri(server);
    target.base = desc->lud_dn ? desc->lud_dn : "";
    target.sameServer = server.scheme == directory.scheme && server.port == directory.port &&
                        NamesEqual(server.host, directory.host);
    const bool userTls = directory.scheme == "ldaps" || user.startTls;
    if (server.scheme == "ldaps")
        target.settings.startTls = false; // TLS from the start
    else if (server.scheme == "ldap" && userTls)
        target.settings.startTls = true;
    return target;
}

} // namespace treescan::client::ldap_server
