// Stream values (login scripts): read through the directory's stream handle, line by line.
#include "display_test_support.h"
#include "support/named_case.h"
#include "support/tool/client_hooks.h"
#include "tool/values/attribute_forms.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace treescan::testing {
namespace {

// Both prefixes take 10 columns after the line break. With 68 characters behind this one a first
// line ends in column 78, and with 69 a continuation line ends in column 79.
const std::string kLine = "\n      ==> ";
const std::string kContinued = "\n   (cont) ";

// A descriptor positioned at the start of content.
int OpenContent(std::string_view content) {
    // The content lives in an unnamed memory file, so nothing is left on disk. The caller owns the
    // descriptor and must close it. The checks are EXPECT_ because ASSERT_ can't be used in a
    // function that returns a value.
    int fd = memfd_create("stream-test", MFD_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    // Writing leaves the offset at the end, so without this the first read would find no content.
    EXPECT_EQ(lseek(fd, 0, SEEK_SET), 0);
    return fd;
}

std::string Repeat(const std::string& piece, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

struct StreamCase : NamedCase {
    // A std::string keeps its own length, which the case with a zero byte inside the content
    // needs.
    std::string content;
    std::string expected;
};

class StreamTextTest : public ValueOutputTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(StreamTextTest, ShowsLines) {
    int fd = OpenContent(GetParam().content);
    PrintStreamText(fd);
    close(fd);
    EXPECT_EQ(Report(), GetParam().expected);
    EXPECT_EQ(Console(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Contents, StreamTextTest,
    ::testing::Values(
        StreamCase{"Empty", "", kLine},
        StreamCase{"CrLfLines", "MAP F:=SYS:\r\nWRITE \"Hi\"\r\n",
                   kLine + "MAP F:=SYS:" + kLine + "WRITE \"Hi\"" + kLine},
        StreamCase{"LfLines", "a\nb", kLine + "a" + kLine + "b"},
        StreamCase{"BlankLinesKept", "a\r\n\r\nb", kLine + "a" + kLine + kLine + "b"},
        // 68 characters after the prefix, then continuation lines of 69.
        StreamCase{"Line68", std::string(68, 'x'), kLine + std::string(68, 'x')},
        StreamCase{"Line69", std::string(69, 'x'), kLine + std::string(68, 'x') + kContinued + "x"},
        StreamCase{"Line200", std::string(200, 'x'),
                   kLine + std::string(68, 'x') + kContinued + std::string(69, 'x') + kContinued +
                       std::string(63, 'x')},
        // The column carries over from one 255-byte read to the next.
        StreamCase{"Line300AcrossReads", std::string(300, 'x'),
                   kLine + std::string(68, 'x') + kContinued + std::string(69, 'x') + kContinued +
                       std::string(69, 'x') + kContinued + std::string(69, 'x') + kContinued +
                       std::string(25, 'x')},
        // A CR LF pair split between two reads still ends one line.
        StreamCase{"CrLfAcrossReads", std::string(254, 'a') + "\r\nb",
                   [] {
                       std::string lines = kLine + std::string(68, 'a');
                       for (int i = 0; i < 2; ++i)
                           lines += kContinued + std::string(69, 'a');
                       return lines + kContinued + std::string(48, 'a') + kLine + "b";
                   }()},
        // UTF-8 characters take one column each and are never split by a continuation line,
        // also when a read ends inside one; other bytes take one column each, as before.
        StreamCase{"Utf8Line69", Repeat("\xE6\x97\xA5", 69),
                   kLine + Repeat("\xE6\x97\xA5", 68) + kContinued + "\xE6\x97\xA5"},
        StreamCase{"Utf8AcrossReads", std::string(254, 'a') + "\xE6\x97\xA5" + "b",
                   [] {
                       std::string lines = kLine + std::string(68, 'a');
                       for (int i = 0; i < 2; ++i)
                           lines += kContinued + std::string(69, 'a');
                       return lines + kContinued + std::string(48, 'a') +
                              "\xE6\x97\xA5"
                              "b";
                   }()},
        StreamCase{"Latin1Line69", std::string(69, '\xE9'),
                   kLine + std::string(68, '\xE9') + kContinued + "\xE9"},
        StreamCase{"SequenceCutShortAtTheEnd", std::string(67, 'x') + "\xE6\x97",
                   kLine + std::string(67, 'x') + "\xE6" + kContinued + "\x97"},
        // A zero byte ends what a read shows; the next read shows again.
        StreamCase{"ZeroByteEndsTheRead",
                   std::string("ab\0", 3) + std::string(252, 'z') + std::string(10, 'y'),
                   kLine + "ab" + std::string(10, 'y')}),
    CaseName());

class StreamTextFailureTest : public ValueOutputTest {};

TEST_F(StreamTextFailureTest, FailedReadEndsTheTextWithConsoleMessage) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    // Reading the write end of a pipe fails (EBADF), which PrintStreamText gives back.
    EXPECT_EQ(PrintStreamText(ends[1]), EBADF);
    close(ends[1]);
    EXPECT_EQ(Report(), kLine);
    EXPECT_EQ(Console(),
              "\nDisplayAttribute: Error reading stream. (" + std::to_string(EBADF) + ")");
}

// The whole path through the directory: DisplayAttribute opens the stream of the object's
// attribute and closes it again.
class StreamDisplayTest : public DisplayAttributeTest {
  protected:
    void Start(std::string_view faults) {
        // The raw string keeps \r\n as backslash sequences, and the double-quoted YAML scalar
        // turns them into CR LF.
        std::string snapshot = R"(schema:
  base: none
  attributes:
    - {name: Object Class, syntax: 20, flags: [Sv]}
    - {name: CN, syntax: 3}
    - {name: Login Script, syntax: 21, flags: [Sv]}
  classes:
    - {name: Top, mandatory: [Object Class]}
    - {name: User, flags: [E], super: [Top], naming: [CN], mandatory: [CN],
       optional: [Login Script]}
objects:
  - name: CN=Bob
    class: [User, Top]
    attributes:
      CN: Bob
      Login Script: "MAP F:=SYS:\r\nWRITE done\r\n"
)";
        // The faults are appended as a further top-level key, so their text must begin at column
        // 0.
        snapshot += faults;
        ASSERT_EQ(StartClientOver(snapshot, "stream.yaml"), 0);
        // The context can be made only once the client runs, so each test calls Start before
        // DisplayLoginScript.
        context_ = DSCreateContext();
    }

    int16_t DisplayLoginScript() {
        // The value passed in is empty. What is shown comes from the stream opened by object and
        // attribute name.
        Octet_String_T unused{0, nullptr};
        HeldValue value = RecordValue(unused);
        ExactText object("CN=Bob");
        ExactText name("Login Script");
        return DisplayAttribute(context_, 0, SYN_STREAM, value.ptr, object.get(), name.get(),
                                kSingle);
    }

    // F_GETFD fails on a descriptor that isn't open, so this counts the open ones below 1024.
    // Equal counts before and after a display show that it closed what it opened.
    int OpenDescriptors() const {
        int count = 0;
        for (int fd = 0; fd < 1024; ++fd)
            count += fcntl(fd, F_GETFD) != -1;
        return count;
    }

    DSContextHandle context_ = 0;
};

TEST_F(StreamDisplayTest, ShowsContentAndClosesHandle) {
    Start("");
    // Counted after Start, so that descriptors the client itself opens don't disturb the
    // comparison.
    int before = OpenDescriptors();
    EXPECT_EQ(DisplayLoginScript(), 0);
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(Report(), kLine + "MAP F:=SYS:" + kLine + "WRITE done" + kLine);
    EXPECT_EQ(Console(), "");
}

// The stream is opened before the first prefix is written, so the report stays empty, and the
// open's code is returned unchanged.
TEST_F(StreamDisplayTest, FailedOpenReportsOnConsoleAndReturnsCode) {
    Start("faults:\n  - {op: DSOpenStream, object: CN=Bob, code: -672}\n");
    EXPECT_EQ(DisplayLoginScript(), -672);
    EXPECT_EQ(Report(), "");
    EXPECT_EQ(Console(), "\nDisplayAttribute: Error opening stream. (-672)\nDSERR: No access.");
}

TEST_F(StreamDisplayTest, FailedReadEndsDisplayAndGoesOn) {
    Start("faults:\n  - {op: StreamRead, object: CN=Bob, code: -1}\n");
    int before = OpenDescriptors();
    EXPECT_EQ(DisplayLoginScript(), 0);
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(Report(), kLine);
    EXPECT_EQ(Console(),
              "\nDisplayAttribute: Error reading stream. (" + std::to_string(EBADF) + ")");
    // The value cut short is on record; a whole one or one never opened is not (the attribute
    // reader's failure then leaves the object's attributes out, which the walk records).
    ASSERT_NE(firstOmission, nullptr);
    EXPECT_STREQ(firstOmission->place, "CN=Bob");
    EXPECT_EQ(std::string(firstOmission->reason),
              "value of Login Script cut: stream read failed (error " + std::to_string(EBADF) +
                  ")");
    EXPECT_EQ(firstOmission->count, 1u);
}

TEST_F(StreamDisplayTest, WholeOrUnopenedStreamsAreNotRecorded) {
    Start("");
    DisplayLoginScript();
    Start("faults:\n  - {op: DSOpenStream, object: CN=Bob, code: -672}\n");
    DisplayLoginScript();
    EXPECT_EQ(firstOmission, nullptr);
}

} // namespace
} // namespace treescan::testing
