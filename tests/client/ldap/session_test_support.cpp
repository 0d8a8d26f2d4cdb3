#include "client/ldap/session_test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace treescan::testing {

using client::ldap::Session;
using client::ldap::SessionSettings;

std::string WriteFile(const std::string& path, std::string_view contents, mode_t mode) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
    chmod(path.c_str(), mode);
    return path;
}

SessionSettings ServerSettings(const std::string& url) {
    SessionSettings settings;
    settings.url = url;
    settings.tlsCaCertFile = PrivateSlapd::Shared().CaCertFile();
    return settings;
}

SessionSettings ReaderSettings(const std::string& password) {
    PrivateSlapd& server = PrivateSlapd::Shared();
    SessionSettings settings = ServerSettings(server.LdapUrl() + "/" + kBase);
    settings.bindDn = kReaderDn;
    settings.passwordFile = WriteFile(server.Dir() + "/password", password + "\n", 0600);
    return settings;
}

Session OpenOrFail(const SessionSettings& settings) {
    std::string error;
    std::optional<Session> session = Session::Open(settings, error);
    if (!session)
        throw std::runtime_error(error);
    return std::move(*session);
}

} // namespace treescan::testing
