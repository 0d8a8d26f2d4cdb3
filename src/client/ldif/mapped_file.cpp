/*
 * Maps a regular file read-only and unmaps it when its owner goes. Open needs the descriptor only
 * until mmap returns, as a mapping outlives it. Moves hand over pointer and size and leave the
 * source empty, so a mapping is unmapped once.
 */
#include "client/ldif/mapped_file.h"

#include "client/core/unique_fd.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace treescan::client::ldif {

namespace {

// Call it straight after the failed call, before another one can change errno.
std::optional<MappedFile> Failure(const std::string& path, std::string& error) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
}

} // namespace

std::optional<MappedFile> MappedFile::Open(const std::string& path, std::string& error) {
    UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return Failure(path, error);
    struct stat status {};
    if (fstat(file.get(), &status) != 0)
        return Failure(path, error);
    if (!S_ISREG(status.st_mode)) {
        error = path + ": not a regular file";
        return std::nullopt;
    }
    const auto size = static_cast<size_t>(status.st_size);
    // mmap refuses a length of 0, so an empty file is a null pointer, which the destructor skips.
    if (size == 0)
        return MappedFile(nullptr, 0);
    void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.get(), 0);
    if (data == MAP_FAILED)
        return Failure(path, error);
    return MappedFile(static_cast<const char*>(data), size);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

// The old mapping ends up in taken and is unmapped on return; self-assignment swaps the contents
// back.
MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    MappedFile taken(std::move(other));
    std::swap(data_, taken.data_);
    std::swap(size_, taken.size_);
    return *this;
}

MappedFile::~MappedFile() {
    if (data_ != nullptr)
        munmap(const_cast<char*>(data_), size_);
}

} // namespace treescan::client::ldif
