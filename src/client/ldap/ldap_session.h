// A connection to an LDAP directory, bound as the settings say, and the reads the client needs:
// the root DSE, the schema texts, one entry, a paged one-level listing and a subtree search.
//
// Binding follows ChooseBind (ldap_session_settings.h): a simple bind with the password from
// the password file when a bind DN is set; SASL EXTERNAL when SASL_MECH says so or the URL is
// ldapi:// (the server knows the local user from the socket); else anonymous.
#pragma once

#include "client/entries/ldap_schema.h"
#include "client/ldap/ldap_error.h"
#include "client/ldap/ldap_handle.h"
#include "client/ldap/ldap_search_cursor.h"
#include "client/ldap/ldap_session_settings.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace treescan::client::ldap_server {

struct RootDse {
    std::vector<std::string> namingContexts;
    std::string subschemaSubentry;   // empty when the server names none
    std::string schemaNamingContext; // Active Directory's schema entries; empty elsewhere
    // Active Directory's configuration entries and the DN of the connected DC's own nTDSDSA
    // object (dsServiceName); empty elsewhere.
    std::string configurationNamingContext;
    std::string dsServiceName;
};

class Session {
  public:
    // Connects, starts TLS when asked and binds. On failure returns none with one line in error
    // naming the URL and libldap's reason.
    static std::optional<Session> Open(const SessionSettings& settings, std::string& error);

    const std::string& Url() const { return url_; }

    // Opens the connection again after it was lost (the server went away or stopped answering)
    // and binds as before; the server must answer a read of its root DSE within the timeout.
    // A few tries with a short pause between; once all of them failed the session is down for
    // good, and the caller sends it nothing more. error says why the last try failed.
    bool Reopen(std::string& error);
    bool Down() const { return down_; }

    bool ReadRootDse(RootDse& dse, LdapError& error) const;
    bool ReadSchema(const std::string& subschemaDn, entries::SubschemaTexts& schema,
                    LdapError& error) const;

    // The entry at dn in page.entries, or the referral URLs in page.referrals when another
    // server holds it. A missing entry is a failure (LDAP_NO_SUCH_OBJECT).
    bool ReadEntry(const std::string& dn, SearchPage& page, LdapError& error) const;

    // The entries right under dn, page by page.
    SearchCursor ListChildren(const std::string& dn) const;
    // The entries at and under base that match filter, page by page.
    SearchCursor SearchSubtree(const std::string& base, const std::string& filter) const;

    // Any search, for a request of the caller's own (other attributes, another scope).
    SearchCursor Search(SearchRequest request) const;

  private:
    Session(LdapHandle ld, SessionSettings settings, std::chrono::seconds timeout)
        : ld_(std::move(ld)), url_(settings.url), pageSize_(settings.pageSize), timeout_(timeout),
          settings_(std::move(settings)) {}

    LdapHandle ld_;
    std::string url_;
    int pageSize_;
    std::chrono::seconds timeout_; // for each request, and for each page of a search
    SessionSettings settings_;     // to open the connection again
    std::chrono::seconds networkTimeout_{0};
    bool down_ = false;
};

// Every entry of a search, page by page, appended to entries; false with the failure in error.
bool ReadAll(const Session& session, SearchRequest request, std::vector<entries::Entry>& entries,
             LdapError& error);

} // namespace treescan::client::ldap_server
