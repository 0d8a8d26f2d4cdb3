#include "client/core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace treescan::client {

namespace {

std::nullopt_t Failure(std::string& reason) {
    reason = std::strerror(errno);
    return std::nullopt;
}

std::nullopt_t TooLong(size_t maxBytes, std::string& reason) {
    reason = "longer than " + std::to_string(maxBytes) + " bytes";
    return std::nullopt;
}

} // namespace

std::optional<RegularFile> RegularFile::Open(const std::string& path, std::string& reason) {
    UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0)
        return Failure(reason);
    struct stat status {};
    if (fstat(file.get(), &status) != 0)
        return Failure(reason);
    if (!S_ISREG(status.st_mode)) {
        reason = "not a regular file";
        return std::nullopt;
    }
    return RegularFile(std::move(file), static_cast<size_t>(status.st_size));
}

ptrdiff_t RegularFile::ReadAt(size_t offset, std::span<char> buffer) const {
    size_t filled = 0;
    while (filled < buffer.size()) {
        ssize_t got = pread(fd_->get(), buffer.data() + filled, buffer.size() - filled,
                            static_cast<off_t>(offset + filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    return static_cast<ptrdiff_t>(filled);
}

std::optional<std::string> ReadRegularFile(const std::string& path, std::string& reason,
                                           size_t maxBytes) {
    std::optional<RegularFile> file = RegularFile::Open(path, reason);
    if (!file)
        return std::nullopt;
    if (file->size() > maxBytes)
        return TooLong(maxBytes, reason);
    // Sized once from the file; a file that shrinks meanwhile ends early, one that grows is
    // read on to its end.
    std::string bytes(file->size(), '\0');
    ptrdiff_t got = file->ReadAt(0, bytes);
    if (got < 0)
        return Failure(reason);
    bytes.resize(static_cast<size_t>(got));
    if (bytes.size() < file->size())
        return bytes;
    char more[4096];
    while ((got = file->ReadAt(bytes.size(), more)) != 0) {
        if (got < 0)
            return Failure(reason);
        if (bytes.size() + static_cast<size_t>(got) > maxBytes)
            return TooLong(maxBytes, reason);
        bytes.append(more, static_cast<size_t>(got));
    }
    return bytes;
}

} // namespace treescan::client
