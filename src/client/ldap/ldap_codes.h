// LDAP result codes (server results and libldap's own negative codes) as the client's
// completion codes. The table is documented in docs/ldap-mapping.md.
#pragma once

#include "platform/client_sdk.h"

namespace treescan::client::ldap_server {

// Directory codes the mapping produces beyond those the client SDK header names.
constexpr DSCCODE ERR_INVALID_SERVER_RESPONSE = -330;
constexpr DSCCODE ERR_ENTRY_ALREADY_EXISTS = -606;
constexpr DSCCODE ERR_ILLEGAL_DS_NAME = -610;
constexpr DSCCODE ERR_SYNTAX_VIOLATION = -613;
constexpr DSCCODE ERR_DUPLICATE_VALUE = -614;
constexpr DSCCODE ERR_INVALID_COMPARISON = -619;
constexpr DSCCODE ERR_ALL_REFERRALS_FAILED = -626;
constexpr DSCCODE ERR_CANT_REMOVE_NAMING_VALUE = -627;
constexpr DSCCODE ERR_OBJECT_CLASS_VIOLATION = -628;
constexpr DSCCODE ERR_ENTRY_IS_NOT_LEAF = -629;
constexpr DSCCODE ERR_SYSTEM_FAILURE = -632;
constexpr DSCCODE ERR_REMOTE_FAILURE = -635;
constexpr DSCCODE ERR_BAD_NAMING_ATTRIBUTES = -646;
constexpr DSCCODE ERR_ENTRY_NOT_CONTAINER = -668;
constexpr DSCCODE ERR_FAILED_AUTHENTICATION = -669;
constexpr DSCCODE ERR_ALIAS_OF_AN_ALIAS = -681;
constexpr DSCCODE ERR_SECURE_REQUEST_VIOLATION = -684;

// The completion code of an LDAP result: 0 for success only; a code the table does not name
// is a failure, ERR_REMOTE_FAILURE for server results and ERR_SYSTEM_ERROR for libldap's own.
DSCCODE CompletionCodeOf(int ldapResult);

} // namespace treescan::client::ldap_server
