/*
 * Translates an LDAP result code into the client's completion code through one switch that keeps
 * no state. Server results and libldap's negative codes share the table because their ranges do
 * not overlap. Several LDAP codes can end in one completion code, so a caller that must tell them
 * apart looks at the LDAP code itself, as Session::Reopen does for LDAP_TIMEOUT.
 */
#include "client/ldap/ldap_codes.h"

#include <ldap.h>

namespace treescan::client::ldap_server {

DSCCODE CompletionCodeOf(int ldapResult) {
    switch (ldapResult) {
    case LDAP_SUCCESS:
        return 0;
    // The entry or attribute asked for.
    case LDAP_NO_SUCH_OBJECT:
    // An alias whose target does not exist counts as a missing entry.
    case LDAP_ALIAS_PROBLEM:
        return ERR_NO_SUCH_ENTRY;
    case LDAP_NO_SUCH_ATTRIBUTE:
    case LDAP_UNDEFINED_TYPE:
        return ERR_NO_SUCH_ATTRIBUTE;
    case LDAP_ALIAS_DEREF_PROBLEM:
        return ERR_ALIAS_OF_AN_ALIAS;
    case LDAP_INVALID_DN_SYNTAX:
        return ERR_ILLEGAL_DS_NAME;
    case LDAP_IS_LEAF:
        return ERR_ENTRY_NOT_CONTAINER;
    // Values and schema.
    case LDAP_INAPPROPRIATE_MATCHING:
        return ERR_INVALID_COMPARISON;
    case LDAP_CONSTRAINT_VIOLATION:
    case LDAP_INVALID_SYNTAX:
        return ERR_SYNTAX_VIOLATION;
    case LDAP_TYPE_OR_VALUE_EXISTS:
        return ERR_DUPLICATE_VALUE;
    case LDAP_NAMING_VIOLATION:
        return ERR_BAD_NAMING_ATTRIBUTES;
    case LDAP_OBJECT_CLASS_VIOLATION:
    case LDAP_NO_OBJECT_CLASS_MODS:
        return ERR_OBJECT_CLASS_VIOLATION;
    case LDAP_NOT_ALLOWED_ON_NONLEAF:
        return ERR_ENTRY_IS_NOT_LEAF;
    case LDAP_NOT_ALLOWED_ON_RDN:
        return ERR_CANT_REMOVE_NAMING_VALUE;
    case LDAP_ALREADY_EXISTS:
        return ERR_ENTRY_ALREADY_EXISTS;
    // Access and authentication.
    case LDAP_INSUFFICIENT_ACCESS:
    case LDAP_X_PROXY_AUTHZ_FAILURE:
    case LDAP_PROXIED_AUTHORIZATION_DENIED:
        return ERR_NO_ACCESS;
    case LDAP_AUTH_METHOD_NOT_SUPPORTED:
    case LDAP_INAPPROPRIATE_AUTH:
    case LDAP_INVALID_CREDENTIALS:
    // A negative code of libldap's own, placed with the server's refusals because it too is about
    // authentication.
    case LDAP_AUTH_UNKNOWN:
        return ERR_FAILED_AUTHENTICATION;
    case LDAP_STRONG_AUTH_REQUIRED:
    case LDAP_CONFIDENTIALITY_REQUIRED:
        return ERR_SECURE_REQUEST_VIOLATION;
    // Limits: the server stopped before the answer was complete.
    case LDAP_TIMELIMIT_EXCEEDED:
    case LDAP_SIZELIMIT_EXCEEDED:
    // SearchCursor also sets this code itself when a page overruns: with pages of 500, once more
    // than 5000 entries have come.
    case LDAP_ADMINLIMIT_EXCEEDED:
    case LDAP_RESULTS_TOO_LARGE:
        return ERR_REMOTE_FAILURE;
    // Requests the server will not carry out.
    case LDAP_PROTOCOL_ERROR:
    case LDAP_UNAVAILABLE_CRITICAL_EXTENSION:
    case LDAP_UNWILLING_TO_PERFORM:
    case LDAP_AFFECTS_MULTIPLE_DSAS:
    case LDAP_NOT_SUPPORTED:
        return ERR_INVALID_REQUEST;
    // The server's own internal error, kept apart from ERR_SYSTEM_ERROR, which stands for failures
    // on the client's side.
    case LDAP_OPERATIONS_ERROR:
        return ERR_SYSTEM_FAILURE;
    // Referrals the client does not follow, and chaining loops.
    case LDAP_REFERRAL:
    case LDAP_PARTIAL_RESULTS:
    case LDAP_LOOP_DETECT:
    case LDAP_CLIENT_LOOP:
    case LDAP_REFERRAL_LIMIT_EXCEEDED:
        return ERR_ALL_REFERRALS_FAILED;
    case LDAP_X_NO_REFERRALS_FOUND:
        return ERR_NO_REFERRALS;
    // The server and the way to it.
    case LDAP_BUSY:
    case LDAP_UNAVAILABLE:
    // Raised by libldap or by SearchCursor when a deadline passes; the connection was made, so it
    // is not NO_CONNECTION_TO_SERVER.
    case LDAP_TIMEOUT:
        return ERR_TRANSPORT_FAILURE;
    case LDAP_SERVER_DOWN:
    case LDAP_CONNECT_ERROR:
        return NO_CONNECTION_TO_SERVER;
    // The client library itself.
    case LDAP_NO_MEMORY:
        return ERR_NOT_ENOUGH_MEMORY;
    case LDAP_FILTER_ERROR:
        return ERR_INVALID_FILTER_SYNTAX;
    // SearchCursor reports this when an entry does not decode, for example one cut off in the
    // middle.
    case LDAP_DECODING_ERROR:
    case LDAP_CONTROL_NOT_FOUND:
    case LDAP_NO_RESULTS_RETURNED:
        return ERR_INVALID_SERVER_RESPONSE;
    case LDAP_LOCAL_ERROR:
    case LDAP_ENCODING_ERROR:
    case LDAP_PARAM_ERROR:
    case LDAP_USER_CANCELLED:
        return ERR_SYSTEM_ERROR;
    default:
        // The sign tells the two sources apart: LDAP_OTHER (80) gives ERR_REMOTE_FAILURE, an
        // unlisted negative code ERR_SYSTEM_ERROR. Zero never gets here.
        return ldapResult < 0 ? ERR_SYSTEM_ERROR : ERR_REMOTE_FAILURE;
    }
}

} // namespace treescan::client::ldap_server
