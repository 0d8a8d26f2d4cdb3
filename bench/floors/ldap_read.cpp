// Reads every entry below a base from an LDAP server with libldap, in pages, and drops it: the
// DN and each attribute with its values decoded in place, message by message, as a client of
// the server does at the least. Prints the number of entries; exits 1 on an error.
#include <ldap.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Closes the connection and frees the handle. In main the handle is declared before the controls
// and messages made with it, so it is destroyed after them.
struct LdapUnbinder {
    void operator()(LDAP* ld) const { ldap_unbind_ext_s(ld, nullptr, nullptr); }
};
struct MessageFreer {
    void operator()(LDAPMessage* message) const { ldap_msgfree(message); }
};
// The 0 frees the decoder's own state but not the buffer it reads, which belongs to the message
// and goes with it.
struct BerFreer {
    void operator()(BerElement* ber) const { ber_free(ber, 0); }
};
// Frees just the array: ldap_get_attribute_ber allocates it, while the bytes its elements point to
// stay in the message.
struct BervalsFreer {
    void operator()(berval* values) const { ber_memfree(values); }
};
struct ControlFreer {
    void operator()(LDAPControl* control) const { ldap_control_free(control); }
};
struct ControlsFreer {
    void operator()(LDAPControl** controls) const { ldap_controls_free(controls); }
};

// The DN and every attribute's values of one entry, decoded and dropped; the number of values.
bool DecodeEntry(LDAP* ld, LDAPMessage* message, long& values) {
    BerElement* rawBer = nullptr;
    berval dn{0, nullptr};
    const int rc = ldap_get_dn_ber(ld, message, &rawBer, &dn);
    // Owned before rc is looked at, so the early return frees it too. The same BerElement keeps
    // the position from one attribute to the next, which is why the DN has to be read first.
    std::unique_ptr<BerElement, BerFreer> ber(rawBer);
    if (rc != LDAP_SUCCESS)
        return false;
    for (;;) {
        berval name{0, nullptr};
        berval* rawValues = nullptr;
        if (ldap_get_attribute_ber(ld, message, ber.get(), &name, &rawValues) != LDAP_SUCCESS)
            return false;
        std::unique_ptr<berval, BervalsFreer> owned(rawValues);
        // Success with no name marks the end of the attributes, not an error.
        if (name.bv_val == nullptr)
            return true;
        // The array ends at the first element with a null bv_val.
        for (berval* v = rawValues; v != nullptr && v->bv_val != nullptr; ++v)
            ++values;
    }
}

int Fail(const char* what, int rc) {
    std::fprintf(stderr, "ldap_read_floor: %s: %s\n", what, ldap_err2string(rc));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: ldap_read_floor URI BASE [PAGE_SIZE]\n");
        return 2;
    }
    // atoi gives 0 for text that does not start with a number, so the check below turns such an
    // argument away.
    const int pageSize = argc == 4 ? std::atoi(argv[3]) : 500;
    if (pageSize < 1) {
        std::fprintf(stderr, "ldap_read_floor: the page size must be at least 1\n");
        return 2;
    }
    LDAP* rawLd = nullptr;
    if (int rc = ldap_initialize(&rawLd, argv[1]); rc != LDAP_SUCCESS)
        return Fail(argv[1], rc);
    std::unique_ptr<LDAP, LdapUnbinder> ld(rawLd);
    // Set before the first request, because controls, and so paging, exist only in version 3 of
    // the protocol.
    const int version = LDAP_VERSION3;
    ldap_set_option(ld.get(), LDAP_OPT_PROTOCOL_VERSION, &version);

    std::string cookie;
    long entries = 0;
    long values = 0;
    // One search a page. With 1,200 entries and a server that fills pages of 500, the searches
    // bring 500, 500 and 200 entries, and the third answers with an empty cookie, which ends the
    // loop.
    do {
        berval cookieValue{static_cast<ber_len_t>(cookie.size()), cookie.data()};
        LDAPControl* rawPaging = nullptr;
        // The first page is asked for with no cookie, later ones with the cookie the server last
        // sent. The 0 makes the control not critical, so a server without paging may ignore it.
        if (int rc = ldap_create_page_control(
                ld.get(), pageSize, cookie.empty() ? nullptr : &cookieValue, 0, &rawPaging);
            rc != LDAP_SUCCESS)
            return Fail("paging control", rc);
        std::unique_ptr<LDAPControl, ControlFreer> paging(rawPaging);
        LDAPControl* controls[] = {paging.get(), nullptr};
        int msgid = 0;
        if (int rc = ldap_search_ext(ld.get(), argv[2], LDAP_SCOPE_SUBTREE, "(objectClass=*)",
                                     nullptr, 0, controls, nullptr, nullptr, LDAP_NO_LIMIT, &msgid);
            rc != LDAP_SUCCESS)
            return Fail("search", rc);
        // The request is already encoded, so the old cookie can go. Clearing it here also ends the
        // outer loop when the response carries no paging control.
        cookie.clear();
        for (bool pageDone = false; !pageDone;) {
            LDAPMessage* rawMessage = nullptr;
            const int type = ldap_result(ld.get(), msgid, LDAP_MSG_ONE, nullptr, &rawMessage);
            std::unique_ptr<LDAPMessage, MessageFreer> message(rawMessage);
            if (type <= 0)
                return Fail("result", type == 0 ? LDAP_TIMEOUT : LDAP_SERVER_DOWN);
            // Messages of other types, such as search references, match neither branch and are
            // just freed.
            if (type == LDAP_RES_SEARCH_ENTRY) {
                if (!DecodeEntry(ld.get(), message.get(), values))
                    return Fail("entry", LDAP_DECODING_ERROR);
                ++entries;
            } else if (type == LDAP_RES_SEARCH_RESULT) {
                int code = LDAP_SUCCESS;
                LDAPControl** rawResponse = nullptr;
                if (int rc = ldap_parse_result(ld.get(), message.get(), &code, nullptr, nullptr,
                                               nullptr, &rawResponse, 0);
                    rc != LDAP_SUCCESS)
                    return Fail("result", rc);
                std::unique_ptr<LDAPControl*, ControlsFreer> response(rawResponse);
                // rc told whether the message could be parsed; code is the server's own answer to
                // the search.
                if (code != LDAP_SUCCESS)
                    return Fail("search", code);
                LDAPControl* page =
                    ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, response.get(), nullptr);
                if (page != nullptr) {
                    ber_int_t estimate = 0;
                    berval next{0, nullptr};
                    if (int rc = ldap_parse_pageresponse_control(ld.get(), page, &estimate, &next);
                        rc != LDAP_SUCCESS)
                        return Fail("paging response", rc);
                    if (next.bv_val != nullptr)
                        cookie.assign(next.bv_val, next.bv_len);
                    ber_memfree(next.bv_val);
                }
                pageDone = true;
            }
        }
    } while (!cookie.empty());
    std::printf("%ld entries, %ld values\n", entries, values);
    return 0;
}
