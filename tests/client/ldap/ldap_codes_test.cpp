// LDAP result codes as completion codes: success only for success, each documented row, and
// codes nobody listed still failing.
#include "client/ldap/ldap_codes.h"

#include "support/named_case.h"

#include <gtest/gtest.h>
#include <ldap.h>

namespace treescan::testing {
namespace {

using namespace client::ldap_server;
using ::testing::ValuesIn;

// An aggregate with a base: in each row the inner braces fill NamedCase, then the LDAP result and
// the expected code follow by position, so the order of these two fields is part of the table's
// format.
struct CodeCase : NamedCase {
    int ldapResult;
    DSCCODE code;
};

// Several results may share one code (busy, unavailable and the client's own timeout all give
// ERR_TRANSPORT_FAILURE), so a code does not lead back to a single result. The last two rows pin
// the fallback by sign: libldap's own errors are negative, so -99 gives ERR_SYSTEM_ERROR, while
// the positive 0x7F gives ERR_REMOTE_FAILURE.
const CodeCase kCodes[] = {
    {{"success"}, LDAP_SUCCESS, 0},
    {{"no_such_object"}, LDAP_NO_SUCH_OBJECT, ERR_NO_SUCH_ENTRY},
    {{"alias_problem"}, LDAP_ALIAS_PROBLEM, ERR_NO_SUCH_ENTRY},
    {{"no_such_attribute"}, LDAP_NO_SUCH_ATTRIBUTE, ERR_NO_SUCH_ATTRIBUTE},
    {{"undefined_type"}, LDAP_UNDEFINED_TYPE, ERR_NO_SUCH_ATTRIBUTE},
    {{"invalid_dn_syntax"}, LDAP_INVALID_DN_SYNTAX, ERR_ILLEGAL_DS_NAME},
    {{"invalid_syntax"}, LDAP_INVALID_SYNTAX, ERR_SYNTAX_VIOLATION},
    {{"insufficient_access"}, LDAP_INSUFFICIENT_ACCESS, ERR_NO_ACCESS},
    {{"invalid_credentials"}, LDAP_INVALID_CREDENTIALS, ERR_FAILED_AUTHENTICATION},
    {{"confidentiality_required"}, LDAP_CONFIDENTIALITY_REQUIRED, ERR_SECURE_REQUEST_VIOLATION},
    {{"busy"}, LDAP_BUSY, ERR_TRANSPORT_FAILURE},
    {{"unavailable"}, LDAP_UNAVAILABLE, ERR_TRANSPORT_FAILURE},
    {{"client_timeout"}, LDAP_TIMEOUT, ERR_TRANSPORT_FAILURE},
    {{"server_down"}, LDAP_SERVER_DOWN, NO_CONNECTION_TO_SERVER},
    {{"connect_error"}, LDAP_CONNECT_ERROR, NO_CONNECTION_TO_SERVER},
    {{"time_limit"}, LDAP_TIMELIMIT_EXCEEDED, ERR_REMOTE_FAILURE},
    {{"size_limit"}, LDAP_SIZELIMIT_EXCEEDED, ERR_REMOTE_FAILURE},
    {{"admin_limit"}, LDAP_ADMINLIMIT_EXCEEDED, ERR_REMOTE_FAILURE},
    {{"unwilling"}, LDAP_UNWILLING_TO_PERFORM, ERR_INVALID_REQUEST},
    {{"critical_extension"}, LDAP_UNAVAILABLE_CRITICAL_EXTENSION, ERR_INVALID_REQUEST},
    {{"referral"}, LDAP_REFERRAL, ERR_ALL_REFERRALS_FAILED},
    {{"loop_detect"}, LDAP_LOOP_DETECT, ERR_ALL_REFERRALS_FAILED},
    {{"operations_error"}, LDAP_OPERATIONS_ERROR, ERR_SYSTEM_FAILURE},
    {{"no_memory"}, LDAP_NO_MEMORY, ERR_NOT_ENOUGH_MEMORY},
    {{"filter_error"}, LDAP_FILTER_ERROR, ERR_INVALID_FILTER_SYNTAX},
    {{"decoding_error"}, LDAP_DECODING_ERROR, ERR_INVALID_SERVER_RESPONSE},
    {{"local_error"}, LDAP_LOCAL_ERROR, ERR_SYSTEM_ERROR},
    {{"unlisted_server_result"}, 0x7F, ERR_REMOTE_FAILURE},
    {{"unlisted_client_result"}, -99, ERR_SYSTEM_ERROR},
};

class LdapCodeTable : public ::testing::TestWithParam<CodeCase> {};

TEST_P(LdapCodeTable, MapsTheResult) {
    EXPECT_EQ(CompletionCodeOf(GetParam().ldapResult), GetParam().code);
}

// Each row becomes a test of its own. GoogleTest needs the generated names to be unique and made
// of letters, digits and underscores, which a new row's name must respect.
INSTANTIATE_TEST_SUITE_P(Codes, LdapCodeTable, ValuesIn(kCodes), CaseName());

// Whatever a server or libldap answers, only success reads as success.
TEST(LdapCodes, NoFailureReadsAsSuccess) {
    // Both ends are included, so negative client errors are swept as well as server results; the
    // table's -99 lies outside this range.
    for (int result = -20; result <= 0x4200; ++result) {
        if (result != LDAP_SUCCESS) {
            // A failed EXPECT_NE does not end the loop, so one run prints every result wrongly
            // mapped to 0.
            EXPECT_NE(CompletionCodeOf(result), 0) << result;
        }
    }
}

} // namespace
} // namespace treescan::testing
