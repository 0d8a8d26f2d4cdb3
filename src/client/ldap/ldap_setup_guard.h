// Bounds the set-up of a connection in time. libldap bounds the TCP connect by the network
// timeout, but then runs the TLS handshake (ldaps://, StartTLS) on the socket with no bound of
// its own: a server that accepts and stays silent would hold the caller for ever. While armed,
// the guard shuts the socket down once the limit has passed, so the blocked call fails.
#pragma once

#include <ldap.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace treescan::client::ldap_server {

class SetupGuard {
  public:
    SetupGuard();
    ~SetupGuard() { Disarm(); }
    SetupGuard(const SetupGuard&) = delete;
    SetupGuard& operator=(const SetupGuard&) = delete;

    // The connection callbacks to register with the handle (LDAP_OPT_CONNECT_CB); libldap keeps
    // a pointer to them, so the guard must live as long as the handle.
    ldap_conncb* Callbacks() { return &callbacks_; }

    // Starts the clock; Disarm stops it. Expired tells whether the socket was shut down.
    void Arm(std::chrono::seconds limit);
    void Disarm();
    bool Expired() const;

  private:
    static int OnConnect(LDAP*, Sockbuf* sb, LDAPURLDesc*, sockaddr*, ldap_conncb* context);
    static void OnClose(LDAP*, Sockbuf* sb, ldap_conncb* context);

    ldap_conncb callbacks_;
    mutable std::mutex mutex_;
    std::condition_variable disarmed_;
    int fd_ = -1; // the connection's socket while it is open
    bool armed_ = false;
    bool expired_ = false;
    std::thread watch_;
};

} // namespace treescan::client::ldap_server
