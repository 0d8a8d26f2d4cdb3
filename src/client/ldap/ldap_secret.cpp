#include "client/ldap/ldap_secret.h"

#include "client/core/unique_fd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace treescan::client::ldap_server {

namespace {

std::string Problem(const std::string& path, std::string_view what) {
    return "password file " + path + ": " + std::string(what);
}

} // namespace

Secret& Secret::operator=(Secret&& other) noexcept {
    // Moving into the vector would release the old buffer with its bytes still in it.
    Wipe();
    bytes_ = std::move(other.bytes_);
    return *this;
}

void Secret::Truncate(size_t length) {
    if (length < bytes_.size()) {
        // Zeroed before the resize, which only moves the end. Unlike memset, explicit_bzero is not
        // optimized away.
        explicit_bzero(bytes_.data() + length, bytes_.size() - length);
        bytes_.resize(length);
    }
}

void Secret::Wipe() {
    if (!bytes_.empty())
        explicit_bzero(bytes_.data(), bytes_.size());
    bytes_.clear();
}

std::optional<Secret> ReadPasswordFile(const std::string& path, std::string& error) {
    // The checks are made on the opened file, so the file read is the file checked.
    UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) {
        error = Problem(path, std::strerror(errno));
        return std::nullopt;
    }
    struct stat status {};
    if (fstat(file.get(), &status) != 0) {
        error = Problem(path, std::strerror(errno));
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        error = Problem(path, "not a regular file");
        return std::nullopt;
    }
    if ((status.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        error = Problem(path, "group or others may read it; allow only its owner (chmod 600)");
        return std::nullopt;
    }
    // Sized once from the file, so the buffer never reallocates and leaves no unwiped copy.
    Secret secret(static_cast<size_t>(status.st_size));
    std::span<char> bytes = secret.Bytes();
    size_t filled = 0;
    while (filled < bytes.size()) {
        ssize_t got = read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = Problem(path, std::strerror(errno));
            return std::nullopt;
        }
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    // One line end, LF or CR LF (a file written on Windows), ends the password.
    if (filled > 0 && bytes[filled - 1] == '\n') {
        --filled;
        if (filled > 0 && bytes[filled - 1] == '\r')
            --filled;
    }
    secret.Truncate(filled);
    if (filled == 0) {
        error = Problem(path, "holds no password");
        return std::nullopt;
    }
    return secret;
}

} // namespace treescan::client::ldap_server
