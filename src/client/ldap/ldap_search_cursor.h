// A search read page by page with the simple paged results control, so that a container of any
// size is held one page at a time. Unless the request says it is paged, it is first asked for
// whole, unpaged with a size limit of one page: a server's paged search can cost far more than the
// entries it finds (slapd's paged one-level search of an entry costs about as much as the entry's
// siblings, even when it finds none), and most searches fit one page. Referral objects are read as
// entries (ManageDsaIT), aliases are never dereferenced, and a search the server cuts short is a
// failure, never a short list.
#pragma once

#include "client/entries/ldap_entry.h"
#include "client/ldap/ldap_error.h"
#include "client/ldap/ldap_handle.h"

#include <chrono>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace treescan::client::ldap_server {

enum class SearchScope { kBase, kOneLevel, kSubtree };

struct SearchRequest {
    std::string base;
    SearchScope scope = SearchScope::kOneLevel;
    std::string filter = "(objectClass=*)";
    std::vector<std::string> attributes; // empty: all user attributes
    // Known to find more than a page (its children were counted): paged from the first
    // request, without the whole try that would end at the size limit.
    bool paged = false;
    int pageSize = 0; // entries per page; 0 for the session's
    // Active Directory's SD flags control, asking for the owner, the group and the DACL of
    // nTSecurityDescriptor (not the SACL), which an identity without the right to the SACL
    // then still gets.
    bool securityDescriptorFlags = false;
};

// What one page brought. References are the continuation references of the search (parts of
// the tree another server holds); referrals are the URLs of a referral result (the base itself
// is held elsewhere). Both are LDAP URLs to search over a second connection.
struct SearchPage {
    std::vector<entries::Entry> entries;
    std::vector<std::string> references;
    std::vector<std::string> referrals;
};

enum class SearchStep {
    kPage,   // page holds the next page
    kEnd,    // the search is complete; page is empty
    kFailed, // error holds the LDAP code and the message; the search is over
};

class SearchCursor {
  public:
    SearchCursor(LdapHandle ld, std::string url, SearchRequest request, int pageSize,
                 std::chrono::seconds timeout);

    // Reads the next page, each within the operation timeout. Base-scope searches are not
    // paged and come as one page.
    SearchStep Next(SearchPage& page, LdapError& error);

    // Whether the page read last was asked for with the paged results control, and of how many
    // entries: a paged search that fails after fewer entries than that met a limit on each page.
    bool Paging() const { return request_.scope != SearchScope::kBase && !whole_; }
    int PageSize() const { return pageSize_; }

  private:
    // A request sent whose answer is not read yet; abandoned when it goes unread.
    class SentRequest {
      public:
        SentRequest() = default;
        SentRequest(LDAP* ld, int msgid) : ld_(ld), msgid_(msgid) {}
        SentRequest(SentRequest&& other) noexcept
            : ld_(other.ld_), msgid_(std::exchange(other.msgid_, 0)) {}
        SentRequest& operator=(SentRequest&& other) noexcept {
            Abandon();
            ld_ = other.ld_;
            msgid_ = std::exchange(other.msgid_, 0);
            return *this;
        }
        ~SentRequest() { Abandon(); }
        bool Sent() const { return msgid_ != 0; }
        // The message id, now the caller's to read.
        int Take() { return std::exchange(msgid_, 0); }

      private:
        void Abandon() {
            if (msgid_ != 0)
                ldap_abandon_ext(ld_, msgid_, nullptr, nullptr);
        }
        LDAP* ld_ = nullptr;
        int msgid_ = 0;
    };

    // Sends the request for the next page (sent_); the LDAP result code of the sending.
    int Send();
    SearchStep Fail(int code, const std::string& reason, LdapError& error);
    SearchStep Finish(LDAPMessage* result, SearchPage& page, LdapError& error);

    LdapHandle ld_;
    std::string url_;
    SearchRequest request_;
    int pageSize_;
    std::chrono::seconds timeout_;
    std::string cookie_;                      // the server's position after the last page
    std::unordered_set<std::string> cookies_; // every cookie given, with its page's first DN
    bool done_ = false;
    bool whole_;       // asking for everything at once, at most one page, before paging
    SentRequest sent_; // declared after ld_, so abandoned while the handle is open
};

} // namespace treescan::client::ldap_server
