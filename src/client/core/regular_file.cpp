#include "client/core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace treescan::client {

namespace {

struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0)
            close(fd);
    }
};

std::nullopt_t Failure(std::string& reason) {
    reason = std::strerror(errno);
    return std::nullopt;
}

std::nullopt_t TooLong(size_t maxBytes, std::string& reason) {
    reason = "longer than " + std::to_string(maxBytes) + " bytes";
    return std::nullopt;
}

} // namespace

std::optional<std::string> ReadRegularFile(const std::string& path, std::string& reason,
                                           size_t maxBytes) {
    FileDescriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0)
        return Failure(reason);
    struct stat status {};
    if (fstat(file.fd, &status) != 0)
        return Failure(reason);
    if (!S_ISREG(status.st_mode)) {
        reason = "not a regular file";
        return std::nullopt;
    }
    if (static_cast<uintmax_t>(status.st_size) > maxBytes)
        return TooLong(maxBytes, reason);
    // Sized once from the file; a file that shrinks meanwhile ends early, one that grows is
    // read on to its end.
    std::string bytes(static_cast<size_t>(status.st_size), '\0');
    size_t filled = 0;
    char more[4096];
    while (true) {
        const bool room = filled < bytes.size();
        ssize_t got = room ? read(file.fd, bytes.data() + filled, bytes.size() - filled)
                           : read(file.fd, more, sizeof more);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Failure(reason);
        if (got == 0)
            break;
        if (!room) {
            if (bytes.size() + static_cast<size_t>(got) > maxBytes)
                return TooLong(maxBytes, reason);
            bytes.append(more, static_cast<size_t>(got));
        }
        filled += static_cast<size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace treescan::client
