#include "client/ldap/ldap_search_cursor.h"

#include <sys/time.h>

namespace treescan::client::ldap_server {

namespace {

struct ControlFree {
    void operator()(LDAPControl* control) const { ldap_control_free(control); }
};
struct ControlsFree {
    void operator()(LDAPControl** controls) const { ldap_controls_free(controls); }
};
// Frees the decoder alone (the 0): its buffer belongs to the message it reads.
struct BerFree {
    void operator()(BerElement* ber) const { ber_free(ber, 0); }
};
struct StringsFree {
    void operator()(char** strings) const { ber_memvfree(reinterpret_cast<void**>(strings)); }
};
// Frees the array only: the bytes its elements point at lie inside the message.
struct BervalsFree {
    void operator()(berval* values) const { ber_memfree(values); }
};
struct MemFree {
    void operator()(char* text) const { ldap_memfree(text); }
};
using StringsPtr = std::unique_ptr<char*, StringsFree>;
using TextPtr = std::unique_ptr<char, MemFree>;

int ScopeCode(SearchScope scope) {
    switch (scope) {
    case SearchScope::kBase:
        return LDAP_SCOPE_BASE;
    case SearchScope::kOneLevel:
        return LDAP_SCOPE_ONELEVEL;
    case SearchScope::kSubtree:
        break;
    }
    return LDAP_SCOPE_SUBTREE;
}

const char* ScopeName(SearchScope scope) {
    switch (scope) {
    case SearchScope::kBase:
        return "read";
    case SearchScope::kOneLevel:
        return "list";
    case SearchScope::kSubtree:
        break;
    }
    return "search";
}

// Both arrays passed here end with a null pointer; a null array adds nothing.
void AppendStrings(char** strings, std::vector<std::string>& out) {
    for (char** s = strings; s != nullptr && *s != nullptr; ++s)
        out.emplace_back(*s);
}

// The entry in one pass over the message: the DN and each attribute with its values, read
// in place and copied once into entry.
bool DecodeEntry(LDAP* ld, LDAPMessage* message, entries::Entry& entry) {
    BerElement* rawBer = nullptr;
    berval dn{0, nullptr};
    const int rc = ldap_get_dn_ber(ld, message, &rawBer, &dn);
    // Held before the code is looked at: a message that does not decode (cut off when its
    // server went away) has its reader allocated all the same.
    std::unique_ptr<BerElement, BerFree> ber(rawBer);
    if (rc != LDAP_SUCCESS)
        return false;
    entry.dn.assign(dn.bv_val, dn.bv_len);
    for (;;) {
        berval name{0, nullptr};
        berval* values = nullptr;
        if (ldap_get_attribute_ber(ld, message, ber.get(), &name, &values) != LDAP_SUCCESS)
            return false;
        std::unique_ptr<berval, BervalsFree> owned(values);
        if (name.bv_val == nullptr)
            return true;
        entries::EntryAttribute& attribute = entry.attributes.emplace_back();
        attribute.description.assign(name.bv_val, name.bv_len);
        for (berval* v = values; v != nullptr && v->bv_val != nullptr; ++v)
            attribute.values.emplace_back(v->bv_val, v->bv_len);
    }
}

// A page may hold this many times the page size: a server that ignores the paging control
// sends a whole container as one page, and one of a few pages still reads; beyond that the
// server is taken to ignore the size limit too, and the page is stopped.
constexpr size_t kMostPagesInOnePage = 10;

constexpr const char* kSdFlagsControl = "1.2.840.113556.1.4.801";

} // namespace

// whole_ is computed from request_, not from the moved-from parameter; that works because request_
// is declared before whole_.
SearchCursor::SearchCursor(LdapHandle ld, std::string url, SearchRequest request, int pageSize,
                           std::chrono::seconds timeout)
    : ld_(std::move(ld)), url_(std::move(url)), request_(std::move(request)), pageSize_(pageSize),
      timeout_(timeout), whole_(request_.scope != SearchScope::kBase && !request_.paged) {}

// Ends the search for good: with done_ set, a later Next returns kEnd rather than trying again.
SearchStep SearchCursor::Fail(int code, const std::string& reason, LdapError& error) {
    done_ = true;
    error.code = code;
    error.message =
        url_ + ": cannot " + ScopeName(request_.scope) + " \"" + request_.base + "\": " + reason;
    return SearchStep::kFailed;
}

int SearchCursor::Send() {
    LDAP* ld = ld_.get();
    // Referral objects come as entries rather than as references to follow.
    LDAPControl manageDsaIt{const_cast<char*>(LDAP_CONTROL_MANAGEDSAIT), {0, nullptr}, 0};
    std::unique_ptr<LDAPControl, ControlFree> paging;
    if (request_.scope != SearchScope::kBase && !whole_) {
        berval cookie{static_cast<ber_len_t>(cookie_.size()), cookie_.data()};
        LDAPControl* control = nullptr;
        int rc = ldap_create_page_control(ld, static_cast<ber_int_t>(pageSize_),
                                          cookie_.empty() ? nullptr : &cookie, 0, &control);
        if (rc != LDAP_SUCCESS)
            return rc;
        paging.reset(control);
    }
    // SD flags 7 (owner, group, DACL), BER-encoded as SEQUENCE { INTEGER 7 }; not critical.
    static char sdFlagsValue[] = {0x30, 0x03, 0x02, 0x01, 0x07};
    LDAPControl sdFlags{const_cast<char*>(kSdFlagsControl), {sizeof sdFlagsValue, sdFlagsValue}, 0};
    LDAPControl* controls[] = {&manageDsaIt, paging.get(), nullptr, nullptr};
    if (request_.securityDescriptorFlags)
        controls[paging ? 2 : 1] = &sdFlags;

    std::vector<char*> attributes;
    for (std::string& attribute : request_.attributes)
        attributes.push_back(attribute.data());
    attributes.push_back(nullptr);

    timeval limit{static_cast<time_t>(timeout_.count()), 0};
    int msgid = 0;
    int rc = ldap_search_ext(ld, request_.base.c_str(), ScopeCode(request_.scope),
                             request_.filter.c_str(),
                             request_.attributes.empty() ? nullptr : attributes.data(), 0, controls,
                             nullptr, &limit, whole_ ? pageSize_ : LDAP_NO_LIMIT, &msgid);
    if (rc == LDAP_SUCCESS)
        sent_ = SentRequest(ld, msgid);
    return rc;
}

SearchStep SearchCursor::Next(SearchPage& page, LdapError& error) {
    page = SearchPage();
    if (done_)
        return SearchStep::kEnd;
    LDAP* ld = ld_.get();
    if (!sent_.Sent()) {
        if (int rc = Send(); rc != LDAP_SUCCESS)
            return Fail(rc, Reason(ld, rc), error);
    }
    const int msgid = sent_.Take();

    Deadline deadline = std::chrono::steady_clock::now() + timeout_;
    const size_t mostEntries = kMostPagesInOnePage * static_cast<size_t>(pageSize_);
    for (;;) {
        // Bounded while messages keep coming too, not only while the server is silent.
        if (std::chrono::steady_clock::now() > deadline || page.entries.size() > mostEntries) {
            ldap_abandon_ext(ld, msgid, nullptr, nullptr);
            const bool overrun = page.entries.size() > mostEntries;
            page = SearchPage(); // what came is let go at once
            if (overrun)
                return Fail(LDAP_ADMINLIMIT_EXCEEDED,
                            "the server sent more than " + std::to_string(mostEntries) +
                                " entries in one page of " + std::to_string(pageSize_),
                            error);
            return Fail(LDAP_TIMEOUT,
                        "the page did not end within " + std::to_string(timeout_.count()) + " s",
                        error);
        }
        MessagePtr message;
        int type = WaitForMessage(ld, msgid, deadline, false, message);
        if (type == 0)
            return Fail(LDAP_TIMEOUT, "no answer within " + std::to_string(timeout_.count()) + " s",
                        error);
        if (type < 0) {
            int code = HandleResultCode(ld);
            return Fail(code, Reason(ld, code), error);
        }
        if (type == LDAP_RES_SEARCH_ENTRY) {
            if (!DecodeEntry(ld, message.get(), page.entries.emplace_back()))
                return Fail(LDAP_DECODING_ERROR, Reason(ld, LDAP_DECODING_ERROR), error);
        } else if (type == LDAP_RES_SEARCH_REFERENCE) {
            char** urls = nullptr;
            int rc = ldap_parse_reference(ld, message.get(), &urls, nullptr, 0);
            StringsPtr owned(urls);
            if (rc != LDAP_SUCCESS)
                return Fail(rc, Reason(ld, rc), error);
            AppendStrings(urls, page.references);
        } else if (type == LDAP_RES_SEARCH_RESULT) {
            return Finish(message.get(), page, error);
        }
    }
}

SearchStep SearchCursor::Finish(LDAPMessage* result, SearchPage& page, LdapError& error) {
    LDAP* ld = ld_.get();
    int code = LDAP_SUCCESS;
    char* rawDiagnostic = nullptr;
    char** rawReferrals = nullptr;
    LDAPControl** rawControls = nullptr;
    int rc = ldap_parse_result(ld, result, &code, nullptr, &rawDiagnostic, &rawReferrals,
                               &rawControls, 0);
    TextPtr diagnostic(rawDiagnostic);
    StringsPtr referrals(rawReferrals);
    std::unique_ptr<LDAPControl*, ControlsFree> controls(rawControls);
    if (rc != LDAP_SUCCESS)
        return Fail(rc, Reason(ld, rc), error);
    if (code == LDAP_SIZELIMIT_EXCEEDED && whole_) {
        // More than a page: read it again page by page.
        whole_ = false;
        return Next(page, error);
    }
    if (code == LDAP_REFERRAL) {
        done_ = true;
        AppendStrings(rawReferrals, page.referrals);
        return SearchStep::kPage;
    }
    if (code != LDAP_SUCCESS)
        return Fail(code, Reason(ld, code, rawDiagnostic ? rawDiagnostic : ""), error);

    // No paged results response: the server sent everything at once (or the search was not
    // paged), so this was the last page.
    LDAPControl* response = ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, rawControls, nullptr);
    cookie_.clear();
    if (response != nullptr) {
        ber_int_t estimate = 0;
        berval cookie{0, nullptr};
        rc = ldap_parse_pageresponse_control(ld, response, &estimate, &cookie);
        if (rc != LDAP_SUCCESS)
            return Fail(rc, Reason(ld, rc), error);
        if (cookie.bv_val != nullptr)
            cookie_.assign(cookie.bv_val, cookie.bv_len);
        ber_memfree(cookie.bv_val);
    }
    // A cookie the server gave before with the same first entry would page the same place for
    // ever: the listing ends. (389 gives one cookie for every page of a search, each page
    // beginning further on.)
    if (!cookie_.empty()) {
        std::string place = cookie_;
        place += '\0';
        if (!page.entries.empty())
            place += page.entries.front().dn;
        if (!cookies_.insert(std::move(place)).second)
            cookie_.clear();
    }
    done_ = cookie_.empty();
    // The next page is asked for now, so that the server prepares it while the caller works on
    // this one; a failure to send shows when it is read.
    if (!done_)
        Send();
    return SearchStep::kPage;
}

} // namespace treescan::client::ldap_server
