/*
 * Runs a watcher thread that shuts down the connection's socket when the limit passes before
 * Disarm. The libldap callbacks keep fd_ current, and mutex_ guards the state they share with the
 * watcher.
 */
#include "client/ldap/ldap_setup_guard.h"

#include <sys/socket.h>

namespace treescan::client::ldap_server {

SetupGuard::SetupGuard() : callbacks_{OnConnect, OnClose, this} {}

int SetupGuard::OnConnect(LDAP*, Sockbuf* sb, LDAPURLDesc*, sockaddr*, ldap_conncb* context) {
    auto* guard = static_cast<SetupGuard*>(context->lc_arg);
    int fd = -1;
    if (ber_sockbuf_ctrl(sb, LBER_SB_OPT_GET_FD, &fd) == 1) {
        std::lock_guard lock(guard->mutex_);
        guard->fd_ = fd;
    }
    return 0;
}

// Called before libldap closes the socket, so the guard never shuts down a reused descriptor.
void SetupGuard::OnClose(LDAP*, Sockbuf*, ldap_conncb* context) {
    auto* guard = static_cast<SetupGuard*>(context->lc_arg);
    std::lock_guard lock(guard->mutex_);
    guard->fd_ = -1;
}

void SetupGuard::Arm(std::chrono::seconds limit) {
    // Ends an earlier watch first: assigning to a still joinable thread would terminate the
    // program.
    Disarm();
    {
        std::lock_guard lock(mutex_);
        armed_ = true;
        expired_ = false;
    }
    watch_ = std::thread([this, limit] {
        std::unique_lock lock(mutex_);
        // The predicate also catches a Disarm that came before this wait began.
        if (disarmed_.wait_for(lock, limit, [this] { return !armed_; }))
            return;
        expired_ = true;
        // mutex_ is still held here, so OnClose has to wait until the shutdown is done.
        if (fd_ >= 0)
            shutdown(fd_, SHUT_RDWR);
    });
}

void SetupGuard::Disarm() {
    {
        std::lock_guard lock(mutex_);
        armed_ = false;
    }
    disarmed_.notify_all();
    // Joined without the lock, which the watcher needs to wake and return.
    if (watch_.joinable())
        watch_.join();
}

bool SetupGuard::Expired() const {
    std::lock_guard lock(mutex_);
    return expired_;
}

} // namespace treescan::client::ldap_server
