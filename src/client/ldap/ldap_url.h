// DS_DIRECTORY values that name an LDAP directory: ldap://host:port/BASE, ldaps://host:port/BASE
// and ldapi://PATH/BASE with the socket path %2F-encoded (RFC 4516). Any other value is a
// snapshot path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace treescan::client::ldap_server {

struct LdapUrl {
    std::string scheme;    // "ldap", "ldaps" or "ldapi", lower case
    std::string host;      // host name or address; the decoded socket path for ldapi; may be empty
    int port = 0;          // the scheme's default when the URL gives none; 0 for ldapi
    std::string base;      // the base DN, decoded; empty for the root of the directory
    std::string serverUri; // scheme, host and port without the base, for ldap_initialize
};

// The URI that ldap_initialize takes for the server of url: scheme, host (bracketed when it is
// an IPv6 address, the socket path percent-encoded for ldapi) and port.
std::string ServerUri(const LdapUrl& url);

// True when value is written as an LDAP URL (ldap, ldaps or ldapi scheme, in any case).
bool IsLdapUrl(std::string_view value);

// True for the value "ldap:" (any case): the directory is the one the OpenLDAP settings name
// (URI and BASE of ldap.conf or ldaprc, LDAPURI, LDAPBASE), as ldapsearch reads it without -H.
bool IsConfiguredLdapUrl(std::string_view value);

// The URL those settings give: their first URI with their BASE as its base (a base the URI
// itself holds wins). None, with a message in error, when the settings name no URI.
std::optional<std::string> ConfiguredLdapUrl(std::string& error);

// True when value begins as a URL does, with a scheme and a colon ("ldap:/host", "http://..."),
// so that a mistyped URL is not taken for the name of a file.
bool LooksLikeUrl(std::string_view value);

// The parts of an LDAP URL, or none with a message in error. A DS_DIRECTORY value names a
// server and a base, so attributes, a scope other than base, a filter and extensions are
// refused, and the base must be a valid DN.
std::optional<LdapUrl> ParseLdapUrl(std::string_view value, std::string& error);

} // namespace treescan::client::ldap_server
