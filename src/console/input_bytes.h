// The bytes of a file descriptor (standard input), read in portions as they come.
#pragma once

#include "console/keyboard.h"

#include <array>
#include <cstddef>

namespace treescan::console {

class InputBytes final : public KeySource {
  public:
    explicit InputBytes(int fd) : fd_(fd) {}

    int Next() override;
    bool Ready() override { return ReadyWithin(kReadyWaitMs); }
    // True when a byte or the end is there, waiting at most timeoutMs for one (-1: no limit);
    // false also as soon as wakeFd (unless -1) is readable or a signal breaks off the wait.
    bool ReadyWithin(int timeoutMs, int wakeFd = -1);

    static constexpr int kReadyWaitMs = 20; // a polling loop sleeps this long per look

  private:
    std::array<unsigned char, 512> buffer_{};
    int fd_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool ended_ = false;
};

} // namespace treescan::console
