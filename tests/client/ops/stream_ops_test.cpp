// Stream attributes read through the descriptor that DSOpenStream gives.
#include "client/ops/server_ops_network.h"

#include "platform/client_sdk.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

using namespace treescan::client;
using namespace treescan::testing;

namespace {

constexpr const char* kAdmin = "CN=Admin.O=Acme";
constexpr const char* kLoginScript = "Login Script";

// The whole content of a descriptor, read in pieces of at most 255 bytes as the tool reads it,
// then closed.
std::string ReadToEnd(int fd) {
    std::string content;
    char piece[255];
    ssize_t got;
    // A read may deliver fewer bytes than asked for, so exactly the count it returned is appended.
    // Zero bytes in the content are kept for the same reason.
    while ((got = read(fd, piece, sizeof piece)) > 0)
        content.append(piece, static_cast<size_t>(got));
    // The loop ends on 0 at the end of the content and on -1 for an error; only the first is a
    // complete read.
    EXPECT_EQ(got, 0) << "read failed: errno " << errno;
    // The descriptor is closed here, so a caller must not use it again.
    EXPECT_EQ(close(fd), 0);
    return content;
}

using StreamTest = NetworkTest;

TEST_F(StreamTest, DeliversTheWholeContentWithItsLineEnds) {
    int fd = -1;
    ASSERT_EQ(DSOpenStream(context_, kAdmin, kLoginScript, DS_READ_STREAM, &fd), 0);
    EXPECT_EQ(ReadToEnd(fd), "MAP F:=SYS:\r\nWRITE \"Hello\"\r\n");
}

TEST_F(StreamTest, ContentLongerThanOneReadAndWithZeroBytes) {
    std::string hex;
    std::string expected;
    // The values run from 00 to FF almost four times, with zero bytes at 0, 256, 512 and 768. At
    // 255 bytes a read, 1000 bytes take at least four reads.
    for (int i = 0; i < 1000; ++i) {
        // Two hex digits, a blank and the terminating zero fill the four characters exactly.
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02X ", i % 256);
        hex += byte;
        expected += static_cast<char>(i % 256);
    }
    // The fixture has already started the client over the plain network. This starts it again with
    // the script replaced by its hex form and makes a new context, which the open below uses.
    Start(ReplaceOnce(NetworkSnapshot(), R"("MAP F:=SYS:\r\nWRITE \"Hello\"\r\n")",
                      "{hex: \"" + hex + "\"}"));
    int fd = -1;
    ASSERT_EQ(DSOpenStream(context_, kAdmin, kLoginScript, DS_READ_STREAM, &fd), 0);
    EXPECT_EQ(ReadToEnd(fd), expected);
}

TEST_F(StreamTest, EachOpenReadsFromTheStart) {
    int first = -1;
    int second = -1;
    ASSERT_EQ(DSOpenStream(context_, kAdmin, kLoginScript, DS_READ_STREAM, &first), 0);
    // The object is spelled in lower case with a trailing dot and the attribute in lower case, and
    // both still name the same stream.
    ASSERT_EQ(DSOpenStream(context_, "cn=admin.o=acme.", "login script", DS_READ_STREAM, &second),
              0);
    // Both descriptors are open at the same time, so they must differ, and reading one to its end
    // must not move the position of the other.
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadToEnd(first), ReadToEnd(second));
}

TEST_F(StreamTest, RefusedOpens) {
    int fd = -1;
    struct Case {
        const char* what;
        DSContextHandle context;
        const char* object;
        const char* attribute;
        uint32_t flags;
        int* fd;
        DSCCODE expected;
    };
    // Each case differs in one respect from an open that succeeds, so the expected code can be
    // traced to that one argument. Flags 2, 3 and 0 are all refused: asking for reading together
    // with writing is not enough.
    for (const Case& c : {
             Case{"write access", context_, kAdmin, kLoginScript, 2, &fd, ERR_NO_ACCESS},
             Case{"read and write", context_, kAdmin, kLoginScript, 3, &fd, ERR_NO_ACCESS},
             Case{"no access", context_, kAdmin, kLoginScript, 0, &fd, ERR_NO_ACCESS},
             Case{"unknown object", context_, "CN=Nobody.O=Acme", kLoginScript, DS_READ_STREAM, &fd,
                  ERR_NO_SUCH_ENTRY},
             Case{"no value", context_, "CN=Guest.O=Gamma", kLoginScript, DS_READ_STREAM, &fd,
                  ERR_NO_SUCH_ATTRIBUTE},
             Case{"undefined attribute", context_, kAdmin, "Print Job Configuration",
                  DS_READ_STREAM, &fd, ERR_NO_SUCH_ATTRIBUTE},
             Case{"not a stream", context_, kAdmin, "Description", DS_READ_STREAM, &fd,
                  ERR_BAD_SYNTAX},
             Case{"unknown context", context_ + 100, kAdmin, kLoginScript, DS_READ_STREAM, &fd,
                  ERR_BAD_CONTEXT},
             Case{"null handle", context_, kAdmin, kLoginScript, DS_READ_STREAM, nullptr,
                  ERR_NULL_POINTER},
             Case{"null object", context_, nullptr, kLoginScript, DS_READ_STREAM, &fd,
                  ERR_NULL_POINTER},
             Case{"null attribute", context_, kAdmin, nullptr, DS_READ_STREAM, &fd,
                  ERR_NULL_POINTER},
         }) {
        SCOPED_TRACE(c.what);
        // Reset for each case, so that the check after the call shows whether this particular
        // refusal wrote a descriptor.
        fd = -1;
        EXPECT_EQ(DSOpenStream(c.context, c.object, c.attribute, c.flags, c.fd), c.expected);
        EXPECT_EQ(fd, -1);
    }
}

TEST_F(StreamTest, StreamReadFaultOpensButEveryReadFails) {
    Start(NetworkWithFaults(
        "  - {op: StreamRead, object: CN=Admin.O=Acme, attribute: Login Script, code: -1}\n"));
    int fd = -1;
    // The fault is meant for reading, so the open itself still succeeds and gives a descriptor.
    ASSERT_EQ(DSOpenStream(context_, kAdmin, kLoginScript, DS_READ_STREAM, &fd), 0);
    char piece[255];
    // Cleared first, so that the value checked below must come from this read.
    errno = 0;
    EXPECT_EQ(read(fd, piece, sizeof piece), -1);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(read(fd, piece, sizeof piece), -1);
    // The descriptor is a real one that closes normally, even though its reads fail with EBADF.
    EXPECT_EQ(close(fd), 0);
}

TEST_F(StreamTest, StreamReadFaultOfTheSecondOpenOnly) {
    Start(NetworkWithFaults("  - {op: StreamRead, call: 2, code: -1}\n"));
    int fds[3];
    // All three are opened before any is read. The fault set for call 2 must then hit the middle
    // descriptor and leave those on either side readable.
    for (int& fd : fds)
        ASSERT_EQ(DSOpenStream(context_, kAdmin, kLoginScript, DS_READ_STREAM, &fd), 0);
    char piece[255];
    EXPECT_GT(read(fds[0], piece, sizeof piece), 0);
    EXPECT_EQ(read(fds[1], piece, sizeof piece), -1);
    EXPECT_GT(read(fds[2], piece, sizeof piece), 0);
    for (int fd : fds)
        close(fd);
}

TEST_F(StreamTest, OpenFaultNarrowedByAttribute) {
    Start(NetworkWithFaults("  - {op: DSOpenStream, attribute: login script, code: -672}\n"
                            "  - {op: DSOpenStream, object: CN=Guest.O=Gamma, code: -625}\n"));
    int fd = -1;
    // The fault spells the attribute in lower case and still applies to "Login Script".
    EXPECT_EQ(DSOpenStream(context_, kAdmin, kLoginScript, DS_READ_STREAM, &fd), -672);
    EXPECT_EQ(fd, -1);
    // Description is not a stream and would give ERR_BAD_SYNTAX, so -625 shows that the fault
    // takes precedence over that check. It is narrowed by object alone and applies whatever the
    // attribute.
    EXPECT_EQ(DSOpenStream(context_, "CN=Guest.O=Gamma", "Description", DS_READ_STREAM, &fd), -625);
    // Neither fault fits this pair of object and attribute, so the ordinary error comes through.
    EXPECT_EQ(DSOpenStream(context_, kAdmin, "Description", DS_READ_STREAM, &fd), ERR_BAD_SYNTAX);
}

} // namespace
