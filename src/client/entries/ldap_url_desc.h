// libldap's parse of an LDAP URL (ldap_url_parse), held and freed with ldap_free_urldesc: for
// the DS_DIRECTORY value, referrals and continuation references, and an export's referral records.
#pragma once

#include <ldap.h>

#include <memory>
#include <string>

namespace treescan::client::entries {

struct UrlDescFree {
    void operator()(LDAPURLDesc* desc) const { ldap_free_urldesc(desc); }
};
using UrlDescPtr = std::unique_ptr<LDAPURLDesc, UrlDescFree>;

// The parts of url (the DN percent-decoded), or null when it does not parse; rc, when given,
// receives ldap_url_parse's code.
inline UrlDescPtr ParseUrl(const std::string& url, int* rc = nullptr) {
    LDAPURLDesc* raw = nullptr;
    const int parsed = ldap_url_parse(url.c_str(), &raw);
    if (rc != nullptr)
        *rc = parsed;
    UrlDescPtr desc(raw);
    if (parsed != LDAP_URL_SUCCESS)
        desc.reset();
    return desc;
}

} // namespace treescan::client::entries
