// A TCP relay in front of a server that stops answering for good once it has passed a given
// number of the server's bytes: to the client, the server went away in the middle of a
// conversation, at the same place on every run. It either closes every connection there, or
// freezes: the connections stay open and nothing more passes (a server that hangs, a network
// that partitions).
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace treescan::testing {

enum class Cut { kClose, kFreeze };

class CuttingProxy {
  public:
    // Relays 127.0.0.1:<Port()> to 127.0.0.1:targetPort until cutAfter bytes came back.
    CuttingProxy(int targetPort, size_t cutAfter, Cut cut = Cut::kClose);
    ~CuttingProxy();
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    std::string Uri() const { return "ldap://127.0.0.1:" + std::to_string(port_); }
    int Port() const { return port_; }

  private:
    void Run();

    int targetPort_;
    size_t cutAfter_;
    Cut cut_;
    int listener_ = -1;
    int port_ = 0;
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace treescan::testing
