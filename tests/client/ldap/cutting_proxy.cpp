/*
 * Relays loopback TCP connections to a server on one background thread, and ends the relay for
 * good once the server's bytes, summed over all connections, reach a set count or either side of a
 * connection closes. The constructor has the listener ready before it starts the thread. From then
 * on the poll loop in Run alone uses the sockets, and the destructor reaches it through a pipe.
 */
#include "client/ldap/cutting_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace treescan::testing {

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A client connection and its connection to the server.
struct Pair {
    int client = -1;
    int server = -1;
};

} // namespace

CuttingProxy::CuttingProxy(int targetPort, size_t cutAfter, Cut cut)
    : targetPort_(targetPort), cutAfter_(cutAfter), cut_(cut) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the kernel pick a free port; getsockname then writes the chosen one back into
    // address.
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        pipe(stopPipe_) != 0)
        throw std::runtime_error("cutting proxy: cannot listen");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
}

// The byte wakes Run from a poll that has no timeout. The pipe is closed only after the join,
// since Run polls its read end until it leaves the loop.
CuttingProxy::~CuttingProxy() {
    char stop = 0;
    (void)!write(stopPipe_[1], &stop, 1);
    thread_.join();
    close(stopPipe_[0]);
    close(stopPipe_[1]);
}

void CuttingProxy::Run() {
    std::vector<Pair> pairs;
    size_t passed = 0;
    bool cut = false;
    while (true) {
        std::vector<pollfd> fds{{stopPipe_[0], POLLIN, 0}};
        if (!cut)
            fds.push_back({listener_, POLLIN, 0});
        // After the cut only the stop pipe is polled, so a frozen relay sleeps here, its
        // connections open and unread, until the destructor runs.
        for (const Pair& pair : cut ? std::vector<Pair>() : pairs) {
            fds.push_back({pair.client, POLLIN, 0});
            fds.push_back({pair.server, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), -1) < 0)
            break;
        if (fds[0].revents)
            break;
        // Slot 0 is the stop pipe and slot 1 the listener, so pair i has its client at 2 + 2i and
        // its server right after.
        size_t at = 1;
        if (!cut && fds[at++].revents) {
            Pair pair{accept(listener_, nullptr, nullptr), socket(AF_INET, SOCK_STREAM, 0)};
            sockaddr_in target = Loopback(targetPort_);
            if (connect(pair.server, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0)
                pairs.push_back(pair);
            else {
                close(pair.client);
                close(pair.server);
            }
            // fds was built before this pair was added and has no slots for it, so poll again;
            // data waiting on other connections is reported again.
            continue;
        }
        for (size_t i = 0; i < pairs.size() && !cut; ++i, at += 2) {
            char chunk[4096];
            for (bool fromServer : {false, true}) {
                const pollfd& fd = fds[at + (fromServer ? 1 : 0)];
                if (!fd.revents)
                    continue;
                ssize_t got = read(fd.fd, chunk, sizeof chunk);
                if (got <= 0) {
                    cut = true; // one side closed: end the relay as the server would
                    break;
                }
                size_t send = static_cast<size_t>(got);
                // Until the cut, passed stays below cutAfter_, so the subtraction cannot wrap.
                // With cutAfter_ 5000 and 4096 passed, a chunk of 2000 is trimmed to 904.
                if (fromServer && passed + send >= cutAfter_) {
                    send = cutAfter_ - passed;
                    cut = true;
                }
                if (fromServer)
                    passed += send;
                (void)!write(fromServer ? pairs[i].client : pairs[i].server, chunk, send);
                if (cut)
                    break;
            }
        }
        if (cut && listener_ >= 0) {
            close(listener_);
            // Keeps the close after the loop from closing the same descriptor number twice.
            listener_ = -1;
        }
        if (cut && cut_ == Cut::kClose) {
            // The server is gone: every connection closes and no new one is taken.
            for (const Pair& pair : pairs) {
                close(pair.client);
                close(pair.server);
            }
            pairs.clear();
        }
    }
    for (const Pair& pair : pairs) {
        close(pair.client);
        close(pair.server);
    }
    if (listener_ >= 0)
        close(listener_);
}

} // namespace treescan::testing
