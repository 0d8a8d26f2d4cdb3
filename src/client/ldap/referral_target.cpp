/*
 * Turns a referral URL into the settings for a session with the server it names. It starts from a
 * copy of the user's settings, replaces the URL, adjusts StartTLS, and last decides whether the
 * bind identity may stay. That order matters, because the identity decision depends on the TLS
 * outcome. A refusal returns no target; a host that does not qualify for the user's bind still
 * gets a target, but an anonymous one.
 */
#include "client/ldap/referral_target.h"

#include "client/directory/directory_types.h"
#include "client/entries/ldap_url_desc.h"

#include <ldap.h>

#include <algorithm>
#include <strings.h>

namespace treescan::client::ldap_server {

namespace {

// Whether the user named host (or "*") in DS_REFERRAL_HOSTS.
bool HostTrusted(const SessionSettings& user, const std::string& host) {
    return std::ranges::any_of(user.referralHosts, [&](const std::string& trusted) {
        return trusted == "*" || NamesEqual(trusted, host);
    });
}

} // namespace

BindFacts ConfiguredBindFacts() {
    BindFacts facts;
    char* mechanism = nullptr;
    // The null handle reads libldap's global options. The string returned is the caller's to
    // release, hence the ldap_memfree below.
    if (ldap_get_option(nullptr, LDAP_OPT_X_SASL_MECH, &mechanism) == LDAP_OPT_SUCCESS && mechanism)
        facts.saslExternal = strcasecmp(mechanism, "EXTERNAL") == 0;
    ldap_memfree(mechanism);
    int requireCert = LDAP_OPT_X_TLS_DEMAND;
    ldap_get_option(nullptr, LDAP_OPT_X_TLS_REQUIRE_CERT, &requireCert);
    facts.certificatesVerified =
        requireCert == LDAP_OPT_X_TLS_DEMAND || requireCert == LDAP_OPT_X_TLS_HARD;
    return facts;
}

std::optional<ReferralTarget> FollowReferral(const SessionSettings& user, const LdapUrl& directory,
                                             const std::string& url, const BindFacts& facts,
                                             std::string& refusal) {
    entries::UrlDescPtr desc = entries::ParseUrl(url);
    if (!desc) {
        refusal = "not an LDAP URL";
        return std::nullopt;
    }
    LdapUrl server;
    server.scheme = desc->lud_scheme ? desc->lud_scheme : "ldap";
    server.host = desc->lud_host ? desc->lud_host : "";
    // An ldapi URL has no port; 0 matches what LdapUrl holds for that scheme, so the sameServer
    // comparison works for sockets too.
    server.port = server.scheme == "ldapi" ? 0 : desc->lud_port;
    // For ldapi the host is the socket path, so it is compared exactly.
    if (server.scheme == "ldapi" &&
        (directory.scheme != "ldapi" || server.host != directory.host)) {
        refusal = "a local socket other than the directory's own";
        return std::nullopt;
    }

    ReferralTarget target;
    target.settings = user;
    target.settings.url = ServerUri(server);
    target.base = desc->lud_dn ? desc->lud_dn : "";
    // Scheme and port count as well as host: ldap on 389 and ldaps on 636 of one host are
    // different servers here, though both pass the host test for the bind below.
    target.sameServer = server.scheme == directory.scheme && server.port == directory.port &&
                        NamesEqual(server.host, directory.host);
    // Protection counts however the user got it: from an ldaps directory with startTls false, a
    // referral to an ldap server still sets startTls to true.
    const bool userTls = directory.scheme == "ldaps" || user.startTls;
    if (server.scheme == "ldaps")
        target.settings.startTls = false; // TLS from the start
    else if (server.scheme == "ldap" && userTls)
        target.settings.startTls = true;

    // Reads the adjusted startTls, not the user's, so it must stay after the branches above.
    const bool tls = server.scheme == "ldaps" || target.settings.startTls;
    // A bind DN or password file rules this out, since the bind would then not rest on the
    // certificate alone.
    const bool certificateBind = user.bindDn.empty() && user.passwordFile.empty() &&
                                 facts.saslExternal && tls && facts.certificatesVerified;
    if (server.scheme != "ldapi" && !NamesEqual(server.host, directory.host) &&
        !HostTrusted(user, server.host) && !certificateBind) {
        target.settings.bindDn.clear();
        target.settings.passwordFile.clear();
        target.settings.anonymous = true;
    }
    return target;
}

std::optional<ReferralTarget> FollowReferral(const SessionSettings& user, const LdapUrl& directory,
                                             const std::string& url) {
    std::string refusal;
    // The facts are read from libldap again on each call; a caller following many referrals can
    // read them once and use the other overload.
    return FollowReferral(user, directory, url, ConfiguredBindFacts(), refusal);
}

} // namespace treescan::client::ldap_server
