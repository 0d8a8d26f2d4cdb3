#include "console/input_bytes.h"

#include "platform/console.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace treescan::console {

int InputBytes::Next() {
    while (begin_ == end_ && !ended_) {
        ssize_t got = read(fd_, buffer_.data(), buffer_.size());
        if (got > 0) {
            begin_ = 0;
            end_ = static_cast<size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            struct pollfd wait {
                fd_, POLLIN, 0
            };
            poll(&wait, 1, -1);
        } else {
            ended_ = true; // end of file, or the input cannot be read any more
        }
    }
    if (begin_ == end_)
        return CONSOLE_END_OF_INPUT;
    return buffer_[begin_++];
}

bool InputBytes::ReadyWithin(int timeoutMs, int wakeFd) {
    if (begin_ != end_ || ended_)
        return true;
    struct pollfd wait[] = {{fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    int got = poll(wait, wakeFd >= 0 ? 2 : 1, timeoutMs);
    if (got < 0)
        return errno != EINTR;              // a failed look: Next() reads and finds out
    return got > 0 && wait[0].revents != 0; // readable, hung up or failed: Next() will not wait
}

} // namespace treescan::console
