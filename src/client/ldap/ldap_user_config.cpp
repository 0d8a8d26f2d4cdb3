/*
 * Works out a bind DN by letting each place that names one overwrite the result of the places
 * before it, so the order of the reads is the precedence. One function captures the environment
 * into a struct, and the search then works from that struct and the files alone. A place that is
 * missing or names nothing leaves the earlier result standing.
 */
#include "client/ldap/ldap_user_config.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <strings.h>

namespace treescan::client::ldap_server {

namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Sets bindDn from the file's last BINDDN line; leaves it when the file is missing or has none.
void ReadBindDn(const std::string& path, std::string& bindDn) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        std::string_view text(line);
        // The '#' test comes after leading blanks are skipped, so an indented '#' line is a
        // comment too.
        size_t start = text.find_first_not_of(kBlanks);
        if (start == std::string_view::npos || text[start] == '#')
            continue;
        text.remove_prefix(start);
        size_t keywordEnd = text.find_first_of(kBlanks);
        if (keywordEnd == std::string_view::npos)
            continue;
        std::string_view keyword = text.substr(0, keywordEnd);
        std::string_view value = text.substr(keywordEnd);
        // For a value of blanks only, find_first_not_of gives npos; min turns that into the full
        // size, and value ends up empty rather than remove_prefix running past its end.
        value.remove_prefix(std::min(value.size(), value.find_first_not_of(kBlanks)));
        value = value.substr(0, value.find_last_not_of(kBlanks) + 1);
        // The size test comes first because keyword is a view without a terminator and strncasecmp
        // alone would accept a longer word such as BINDDNX. An empty value does not erase a DN
        // found earlier.
        if (!value.empty() && keyword.size() == 6 && strncasecmp(keyword.data(), "BINDDN", 6) == 0)
            bindDn = value;
    }
}

void ReadUserFiles(const UserConfigPlaces& places, const std::string& name, std::string& bindDn) {
    if (!places.home.empty()) {
        ReadBindDn(places.home + "/" + name, bindDn);
        ReadBindDn(places.home + "/." + name, bindDn);
    }
    ReadBindDn(places.currentDir + "/" + name, bindDn);
}

} // namespace

UserConfigPlaces ProcessUserConfigPlaces() {
    UserConfigPlaces places;
    places.home = FromEnvironment("HOME");
    places.rcName = FromEnvironment("LDAPRC");
    places.envBindDn = FromEnvironment("LDAPBINDDN");
    // Presence alone counts here: a variable set to an empty string still turns the search off.
    places.noInit = std::getenv("LDAPNOINIT") != nullptr;
    return places;
}

std::string UserBindDn(const UserConfigPlaces& places) {
    std::string bindDn;
    if (places.noInit)
        return bindDn;
    ReadUserFiles(places, "ldaprc", bindDn);
    if (!places.rcName.empty())
        ReadUserFiles(places, places.rcName, bindDn);
    if (!places.envBindDn.empty())
        bindDn = places.envBindDn;
    return bindDn;
}

} // namespace treescan::client::ldap_server
