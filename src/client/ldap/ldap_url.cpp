/*
 * Turns the text of a directory setting into a checked LdapUrl and writes the server part of one
 * back as a URI. LooksLikeUrl, IsLdapUrl and IsConfiguredLdapUrl only classify a value;
 * ConfiguredLdapUrl builds a URL text from libldap's global settings, and ParseLdapUrl splits and
 * checks a URL text, ending with ServerUri. Failures come back as nullopt with one line in error.
 * No state is kept here; the only shared state read is libldap's default options.
 */
#include "client/ldap/ldap_url.h"

#include "client/entries/ldap_url_desc.h"

#include <ldap.h>

#include <cctype>
#include <cstring>
#include <memory>

namespace treescan::client::ldap_server {

namespace {

// Strings libldap allocates go back through its own deallocator, not delete or free.
struct MemFree {
    void operator()(char* text) const { ldap_memfree(text); }
};

// The phrases are worded to follow the colon in the message that fail builds in ParseLdapUrl.
const char* UrlParseProblem(int rc) {
    switch (rc) {
    case LDAP_URL_ERR_BADSCHEME:
        return "the scheme is not ldap, ldaps or ldapi";
    case LDAP_URL_ERR_BADENCLOSURE:
        return "the URL is not properly enclosed";
    case LDAP_URL_ERR_BADURL:
        return "the URL is malformed";
    case LDAP_URL_ERR_BADHOST:
        return "the host or port is malformed";
    case LDAP_URL_ERR_BADATTRS:
        return "the attribute list is malformed";
    case LDAP_URL_ERR_BADSCOPE:
        return "the scope is malformed";
    case LDAP_URL_ERR_BADFILTER:
        return "the filter is malformed";
    case LDAP_URL_ERR_BADEXTS:
        return "the extensions are malformed";
    case LDAP_URL_ERR_MEM:
        return "out of memory";
    default:
        return "the URL cannot be parsed";
    }
}

// Only the syntax is checked, by parsing and discarding the result; no server is asked whether the
// entry exists.
bool ValidDn(const char* dn) {
    LDAPDN parsed = nullptr;
    if (ldap_str2dn(dn, &parsed, LDAP_DN_FORMAT_LDAPV3) != LDAP_SUCCESS)
        return false;
    ldap_dnfree(parsed);
    return true;
}

} // namespace

// Expects a lower-case scheme, since the comparison with "ldapi" is exact.
std::string ServerUri(const LdapUrl& url) {
    std::string uri = url.scheme + "://";
    if (url.scheme == "ldapi") {
        static constexpr char kHex[] = "0123456789ABCDEF";
        // The host of an ldapi URL is a socket path, whose slashes would otherwise end the host
        // part: "/run/ldapi" becomes "%2Frun%2Fldapi". The unsigned type keeps bytes above 127
        // from giving a negative index into kHex.
        for (unsigned char c : url.host) {
            if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
                uri += static_cast<char>(c);
            } else {
                uri += '%';
                uri += kHex[c >> 4];
                uri += kHex[c & 0xF];
            }
        }
        return uri;
    }
    if (url.host.find(':') != std::string::npos)
        uri += "[" + url.host + "]";
    else
        uri += url.host;
    return uri + ":" + std::to_string(url.port);
}

bool IsLdapUrl(std::string_view value) {
    std::string text(value);
    return ldap_is_ldap_url(text.c_str()) || ldap_is_ldaps_url(text.c_str()) ||
           ldap_is_ldapi_url(text.c_str());
}

bool IsConfiguredLdapUrl(std::string_view value) {
    constexpr std::string_view kValue = "ldap:";
    if (value.size() != kValue.size())
        return false;
    for (size_t i = 0; i < value.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(value[i])) != kValue[i])
            return false;
    }
    return true;
}

std::optional<std::string> ConfiguredLdapUrl(std::string& error) {
    char* uris = nullptr;
    char* base = nullptr;
    // A null handle reads the library-wide defaults. Both results are allocated copies, owned from
    // here on by the two pointers below so that each return frees them.
    ldap_get_option(nullptr, LDAP_OPT_URI, &uris);
    ldap_get_option(nullptr, LDAP_OPT_DEFBASE, &base);
    std::unique_ptr<char, MemFree> ownedUris(uris);
    std::unique_ptr<char, MemFree> ownedBase(base);
    if (uris == nullptr || *uris == '\0') {
        error =
            "DS_DIRECTORY \"ldap:\": the LDAP settings (ldap.conf, ldaprc, LDAPURI) name no URI";
        return std::nullopt;
    }
    // The first of the URIs, which are separated by blanks or commas.
    std::string first(uris, std::strcspn(uris, " \t,"));
    entries::UrlDescPtr desc = entries::ParseUrl(first);
    if (!desc) {
        error = "DS_DIRECTORY \"ldap:\": the URI \"" + first +
                "\" of the LDAP settings is not an LDAP URL";
        return std::nullopt;
    }
    // The default base fills in only when the URI names none. The descriptor frees its own DN, so
    // it gets a duplicate while ownedBase keeps the original.
    if ((desc->lud_dn == nullptr || *desc->lud_dn == '\0') && base != nullptr) {
        ldap_memfree(desc->lud_dn);
        desc->lud_dn = ldap_strdup(base);
    }
    desc->lud_scope = LDAP_SCOPE_DEFAULT; // written without "??base"
    std::unique_ptr<char, MemFree> url(ldap_url_desc2str(desc.get()));
    if (!url) {
        error = "DS_DIRECTORY \"ldap:\": out of memory";
        return std::nullopt;
    }
    return std::string(url.get());
}

bool LooksLikeUrl(std::string_view value) {
    // A scheme (RFC 3986): a letter, then letters, digits, "+", "-" or "."; then a colon.
    if (value.empty() || !std::isalpha(static_cast<unsigned char>(value[0])))
        return false;
    for (size_t i = 1; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        // Here i is the length of the scheme, so a single letter is refused: "C:\data" is a drive
        // path, while "ldap:" has i = 4 and passes.
        if (c == ':')
            return i >= 2;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

std::optional<LdapUrl> ParseLdapUrl(std::string_view value, std::string& error) {
    std::string text(value);
    auto fail = [&](std::string_view problem) {
        error = "DS_DIRECTORY \"" + text + "\": " + std::string(problem);
        return std::nullopt;
    };
    // Must come first: the C calls below stop at a NUL and would silently ignore whatever follows
    // it.
    if (text.find('\0') != std::string::npos)
        return fail("the value holds a NUL character");
    if (!IsLdapUrl(text))
        return fail("not an ldap://, ldaps:// or ldapi:// URL");
    int rc = LDAP_URL_SUCCESS;
    entries::UrlDescPtr desc = entries::ParseUrl(text, &rc);
    if (!desc)
        return fail(UrlParseProblem(rc));
    if (desc->lud_attrs != nullptr)
        return fail("an attribute list is not allowed");
    if (desc->lud_scope != LDAP_SCOPE_BASE)
        return fail("a scope is not allowed");
    if (desc->lud_filter != nullptr)
        return fail("a filter is not allowed");
    if (desc->lud_exts != nullptr)
        return fail("extensions are not allowed");
    LdapUrl url;
    url.scheme = desc->lud_scheme;
    for (char& c : url.scheme)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    url.host = desc->lud_host != nullptr ? desc->lud_host : "";
    // A local socket has no port; 0 stands for that and skips the range check.
    url.port = url.scheme == "ldapi" ? 0 : desc->lud_port;
    if (url.scheme != "ldapi" && (url.port < 1 || url.port > 65535))
        return fail("the port is out of range");
    url.base = desc->lud_dn != nullptr ? desc->lud_dn : "";
    if (!ValidDn(url.base.c_str()))
        return fail("the base \"" + url.base + "\" is not a valid DN");
    // Comes last because it reads the scheme, host and port set above.
    url.serverUri = ServerUri(url);
    return url;
}

} // namespace treescan::client::ldap_server
