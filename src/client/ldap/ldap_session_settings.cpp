/*
 * Turns DS_* environment variables and the user's bind DN into SessionSettings, and picks a bind
 * method from such settings. A malformed StartTLS or page size value ends the reading with the
 * variable and its value in error. A bind DN without a password still passes
 * SettingsFromEnvironment; ChooseBind refuses it later, so a caller can add a typed password in
 * between.
 */
#include "client/ldap/ldap_session_settings.h"

#include "client/ldap/ldap_user_config.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <strings.h>

namespace treescan::client::ldap_server {

namespace {

// Unset and set to nothing both read as empty. The view points into the environment, so it holds
// only until that variable is changed.
std::string_view FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool ReadStartTls(std::string_view value, bool& startTls) {
    if (value.empty() || value == "no") {
        startTls = false;
        return true;
    }
    if (value == "yes" || value == "demand") {
        startTls = true;
        return true;
    }
    return false;
}

bool ReadPageSize(std::string_view value, int& pageSize) {
    // Keeps the page size already in the settings.
    if (value.empty())
        return true;
    int number = 0;
    // from_chars skips no blanks and stops at the first character that is no digit, so "50x"
    // leaves end short of the value and is refused, as are "0", "-5" and a number too large for
    // int.
    auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (fault != std::errc() || end != value.data() + value.size() || number <= 0)
        return false;
    pageSize = number;
    return true;
}

// The hosts of a DS_REFERRAL_HOSTS value, separated by commas or blanks.
std::vector<std::string> ReadHosts(std::string_view value) {
    std::vector<std::string> hosts;
    constexpr std::string_view kSeparators = ", \t";
    for (size_t start = value.find_first_not_of(kSeparators); start != std::string_view::npos;) {
        // No separator follows the last host, so min turns npos into the value's size. In "a, b"
        // the hosts start at 0 and 3.
        size_t end = std::min(value.find_first_of(kSeparators, start), value.size());
        hosts.emplace_back(value.substr(start, end - start));
        start = value.find_first_not_of(kSeparators, end);
    }
    return hosts;
}

} // namespace

BindChoice ChooseBind(const SessionSettings& settings, std::string_view saslMech, bool ldapi) {
    if (settings.anonymous)
        return {BindMethod::kAnonymous, ""};
    if (!settings.bindDn.empty()) {
        if (settings.passwordFile.empty() && !settings.typedPassword)
            return {std::nullopt, "no password file (DS_PASSWORD_FILE) for the bind DN"};
        return {BindMethod::kSimple, ""};
    }
    if (!settings.passwordFile.empty())
        return {std::nullopt,
                "a password file (DS_PASSWORD_FILE) is given but no bind DN (BINDDN)"};
    if (!saslMech.empty()) {
        // The length is checked first: a view need not end in a null, and comparing eight
        // characters alone would also accept "EXTERNALX".
        if (saslMech.size() == 8 && strncasecmp(saslMech.data(), "EXTERNAL", 8) == 0)
            return {BindMethod::kSaslExternal, ""};
        return {std::nullopt,
                "SASL_MECH " + std::string(saslMech) + " is not offered; only EXTERNAL is"};
    }
    return {ldapi ? BindMethod::kSaslExternal : BindMethod::kAnonymous, ""};
}

std::optional<SessionSettings> SettingsFromEnvironment(std::string_view url, std::string& error) {
    SessionSettings settings;
    settings.url = url;
    settings.bindDn = UserBindDn(ProcessUserConfigPlaces());
    settings.passwordFile = FromEnvironment("DS_PASSWORD_FILE");
    std::string_view startTls = FromEnvironment("DS_STARTTLS");
    if (!ReadStartTls(startTls, settings.startTls)) {
        error = "DS_STARTTLS=" + std::string(startTls) + ": expected yes, demand or no";
        return std::nullopt;
    }
    std::string_view pageSize = FromEnvironment("DS_PAGE_SIZE");
    if (!ReadPageSize(pageSize, settings.pageSize)) {
        error = "DS_PAGE_SIZE=" + std::string(pageSize) + ": expected a positive number";
        return std::nullopt;
    }
    settings.referralHosts = ReadHosts(FromEnvironment("DS_REFERRAL_HOSTS"));
    return settings;
}

} // namespace treescan::client::ldap_server
