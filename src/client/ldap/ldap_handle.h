// libldap handles owned by RAII types, and the pieces every request needs: waiting for an
// answer within a deadline and wording libldap's reason for a failure.
#pragma once

#include <ldap.h>

#include <chrono>
#include <memory>
#include <string>

namespace treescan::client::ldap_server {

// A connection is shared by the session and its open cursors; the last one unbinds.
using LdapHandle = std::shared_ptr<LDAP>;

struct MessageFree {
    void operator()(LDAPMessage* message) const { ldap_msgfree(message); }
};
using MessagePtr = std::unique_ptr<LDAPMessage, MessageFree>;

using Deadline = std::chrono::steady_clock::time_point;

// libldap's text for code, followed by the diagnostic message in parentheses when there is one
// (the one given, else the handle's). Control characters in it become blanks, so the reason
// stays on one line.
std::string Reason(LDAP* ld, int code, const char* diagnostic = nullptr);

// Waits for the next message of request msgid (one message, or the whole answer when all is
// set) until the deadline. Returns the message type, 0 on timeout (the request is then
// abandoned) or -1 with the handle's result code set on failure.
int WaitForMessage(LDAP* ld, int msgid, Deadline deadline, bool all, MessagePtr& message);

// The result code of a failure libldap reports through the handle (a -1 return).
int HandleResultCode(LDAP* ld);

} // namespace treescan::client::ldap_server
