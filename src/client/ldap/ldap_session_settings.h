// How a session reaches and binds to the directory. The OpenLDAP client configuration
// (ldap.conf, ldaprc, LDAP* variables: TLS_CACERT, TLS_REQCERT, SASL_MECH, NETWORK_TIMEOUT,
// TIMEOUT) is applied by libldap itself; these settings add what it does not cover.
#pragma once

#include "client/ldap/ldap_secret.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::client::ldap_server {

inline constexpr std::chrono::seconds kDefaultNetworkTimeout{10};
inline constexpr std::chrono::seconds kDefaultOperationTimeout{30};
inline constexpr int kDefaultPageSize = 500;

struct SessionSettings {
    std::string url;          // the directory URL as given; messages name it
    std::string bindDn;       // simple bind as this DN; empty: anonymous or SASL EXTERNAL
    std::string passwordFile; // the file holding the bind DN's password
    // The bind DN's password typed on the terminal, when there is no password file; kept for
    // the binds of the run's sessions (a second session, a reconnect), wiped at its end.
    std::shared_ptr<const Secret> typedPassword;
    bool startTls = false;     // send StartTLS before binding; failure to start TLS is an error
    std::string tlsCaCertFile; // empty: the TLS_CACERT of the LDAP configuration
    // Zero: the configuration's NETWORK_TIMEOUT or TIMEOUT, else the defaults above.
    std::chrono::seconds networkTimeout{0};
    std::chrono::seconds operationTimeout{0};
    int pageSize = kDefaultPageSize; // entries per page of a listing
    // Hosts of other servers that referrals may take the bind to (DS_REFERRAL_HOSTS); "*": any.
    std::vector<std::string> referralHosts;
    bool anonymous = false; // bind anonymously whatever the rest says (a referral elsewhere)
};

enum class BindMethod { kAnonymous, kSimple, kSaslExternal };

// How a session binds, the first rule that applies deciding: anonymous when the settings say
// so; a bind DN, a simple bind (it needs
// a password file); a password file without a bind DN, a failure; the configuration's SASL_MECH
// EXTERNAL (any case), SASL EXTERNAL, and any other mechanism a failure; an ldapi:// URL, SASL
// EXTERNAL; else anonymous. A failure leaves method unset and says why in problem.
struct BindChoice {
    std::optional<BindMethod> method;
    std::string problem;
};
BindChoice ChooseBind(const SessionSettings& settings, std::string_view saslMech, bool ldapi);

// The settings for the directory at url from the environment: DS_PASSWORD_FILE, DS_STARTTLS
// ("yes" or "demand" to start TLS, "no" or unset not to), DS_PAGE_SIZE (a positive number),
// DS_REFERRAL_HOSTS (host names separated by commas or blanks, or "*") and the user's BINDDN. None,
// with a message in error, when a value is not valid.
std::optional<SessionSettings> SettingsFromEnvironment(std::string_view url, std::string& error);

} // namespace treescan::client::ldap_server
