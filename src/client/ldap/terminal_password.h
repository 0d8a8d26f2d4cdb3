// The bind DN's password typed on the user's terminal, as ldapsearch -W asks for it: for a bind
// DN with no password file, when the program runs on a terminal.
#pragma once

#include "client/ldap/ldap_secret.h"

#include <optional>
#include <string>
#include <string_view>

namespace treescan::client::ldap_server {

// Asks for the password on the controlling terminal (/dev/tty, not standard input, which may
// carry the options screen's keys): writes prompt, reads one line with echo off, and puts the
// terminal back as it was. None, with the reason in error, when there is no terminal, the line
// is empty or the read fails. Interrupt and stop keys wait until the terminal is put back.
std::optional<Secret> AskPasswordOnTerminal(std::string_view prompt, std::string& error);

} // namespace treescan::client::ldap_server
