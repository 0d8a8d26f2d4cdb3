// The bind DN that the user's LDAP configuration names (BINDDN), found as ldap.conf(5)
// describes. libldap reads BINDDN itself but offers no way to ask for it, and the session must
// know whether one is set to choose how to bind, so the few places are read here.
#pragma once

#include <string>

namespace treescan::client::ldap_server {

// What the search for BINDDN depends on: the environment and the current directory.
struct UserConfigPlaces {
    std::string home;      // $HOME; empty when unset
    std::string rcName;    // $LDAPRC; empty when unset
    std::string envBindDn; // $LDAPBINDDN; empty when unset
    bool noInit = false;   // $LDAPNOINIT is set: no configuration is read at all
    std::string currentDir = ".";
};

// The places for this process.
UserConfigPlaces ProcessUserConfigPlaces();

// BINDDN from, in this order with the last one found winning: $HOME/ldaprc, $HOME/.ldaprc,
// ./ldaprc, then $HOME/$LDAPRC, $HOME/.$LDAPRC, ./$LDAPRC, then $LDAPBINDDN. BINDDN is a
// user-only option, so ldap.conf and $LDAPCONF are not consulted. A line is a keyword
// (any case), blanks and a value; blank lines and lines starting with '#' are skipped.
// Empty when no place names one.
std::string UserBindDn(const UserConfigPlaces& places);

} // namespace treescan::client::ldap_server
