// Regular files opened without blocking and read a range at a time, also while another process
// changes their size.
#include "client/core/regular_file.h"

#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace treescan::client {
namespace {

std::string ReadAll(const RegularFile& file, size_t offset, size_t room) {
    std::string buffer(room, '\0');
    const ptrdiff_t got = file.ReadAt(offset, buffer);
    EXPECT_GE(got, 0) << std::strerror(errno);
    buffer.resize(got < 0 ? 0 : static_cast<size_t>(got));
    return buffer;
}

TEST(RegularFile, RefusesAFifoAndADirectoryAtOnce) {
    const std::filesystem::path dir = treescan::testing::MakeTempDir();
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string reason;
    EXPECT_FALSE(RegularFile::Open(fifo, reason)); // with no writer: would block a plain open
    EXPECT_EQ(reason, "not a regular file");
    EXPECT_FALSE(RegularFile::Open(dir, reason));
    EXPECT_EQ(reason, "not a regular file");
    EXPECT_FALSE(RegularFile::Open(dir / "missing", reason));
    EXPECT_EQ(reason, "No such file or directory");
    std::filesystem::remove_all(dir);
}

TEST(RegularFile, ReadsWhatTheFileHoldsWhenItIsRead) {
    const std::filesystem::path dir = treescan::testing::MakeTempDir();
    const std::string path = dir / "text";
    std::ofstream(path, std::ios::binary) << "0123456789";
    std::string reason;
    std::optional<RegularFile> file = RegularFile::Open(path, reason);
    ASSERT_TRUE(file) << reason;
    EXPECT_EQ(file->size(), 10u);
    EXPECT_EQ(ReadAll(*file, 0, 4), "0123");
    EXPECT_EQ(ReadAll(*file, 6, 100), "6789"); // the end before the buffer is full
    EXPECT_EQ(ReadAll(*file, 50, 4), "");

    ASSERT_EQ(truncate(path.c_str(), 5), 0); // shrunk by another process
    EXPECT_EQ(ReadAll(*file, 3, 100), "34");
    EXPECT_EQ(ReadAll(*file, 6, 100), "");
    std::ofstream(path, std::ios::binary | std::ios::app) << "abcdefgh"; // and grown
    EXPECT_EQ(ReadAll(*file, 3, 100), "34abcdefgh");
    EXPECT_EQ(ReadRegularFile(path, reason), "01234abcdefgh");
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace treescan::client
