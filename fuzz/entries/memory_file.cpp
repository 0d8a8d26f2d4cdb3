/*
 * Owns a memfd descriptor and rewrites its content in place, so the path built in the constructor
 * stays the same across assignments.
 */
#include "fuzz/entries/memory_file.h"

#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace treescan::fuzz {

MemoryFile::MemoryFile(const char* name) : fd_(memfd_create(name, MFD_CLOEXEC)) {
    if (fd_ < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() {
    close(fd_);
}

bool MemoryFile::Assign(std::string_view content) {
    // Drops the old content first, or a shorter new one would keep its tail.
    if (ftruncate(fd_, 0) != 0)
        return false;
    size_t done = 0;
    // pwrite may write less than asked, so each round continues at offset done.
    while (done < content.size()) {
        ssize_t wrote =
            pwrite(fd_, content.data() + done, content.size() - done, static_cast<off_t>(done));
        if (wrote <= 0)
            return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

} // namespace treescan::fuzz
