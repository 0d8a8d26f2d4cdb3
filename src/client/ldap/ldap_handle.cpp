/*
 * Words libldap's failures and waits for answers on a handle the caller keeps open. After
 * WaitForMessage returns -1, HandleResultCode fetches the code and Reason turns it into text.
 */
#include "client/ldap/ldap_handle.h"

#include <algorithm>
#include <cctype>
#include <sys/time.h>

namespace treescan::client::ldap_server {

std::string Reason(LDAP* ld, int code, const char* diagnostic) {
    std::string reason = ldap_err2string(code);
    char* own = nullptr;
    // Only a null diagnostic falls back to the handle; callers that parsed a result pass "" so
    // that no text from another request is added.
    if (diagnostic == nullptr && ld != nullptr &&
        ldap_get_option(ld, LDAP_OPT_DIAGNOSTIC_MESSAGE, &own) == LDAP_OPT_SUCCESS)
        diagnostic = own;
    if (diagnostic != nullptr && *diagnostic != '\0') {
        std::string detail = diagnostic;
        std::replace_if(
            detail.begin(), detail.end(), [](unsigned char c) { return std::iscntrl(c); }, ' ');
        reason += " (" + detail + ")";
    }
    // Freed only now, since diagnostic may point into it until detail is copied.
    ldap_memfree(own);
    return reason;
}

int WaitForMessage(LDAP* ld, int msgid, Deadline deadline, bool all, MessagePtr& message) {
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(
        deadline - std::chrono::steady_clock::now());
    // A deadline already past would give a negative wait. Otherwise 2.5 s left becomes tv_sec 2
    // and tv_usec 500000.
    left = std::max(left, std::chrono::microseconds(1));
    timeval wait{};
    wait.tv_sec = static_cast<time_t>(left.count() / 1000000);
    wait.tv_usec = static_cast<suseconds_t>(left.count() % 1000000);
    LDAPMessage* raw = nullptr;
    int type = ldap_result(ld, msgid, all ? LDAP_MSG_ALL : LDAP_MSG_ONE, &wait, &raw);
    message.reset(raw);
    if (type == 0)
        ldap_abandon_ext(ld, msgid, nullptr, nullptr);
    return type;
}

int HandleResultCode(LDAP* ld) {
    // Stays in place if the handle cannot give its code, so a failure never reads as success.
    int code = LDAP_OTHER;
    ldap_get_option(ld, LDAP_OPT_RESULT_CODE, &code);
    return code;
}

} // namespace treescan::client::ldap_server
