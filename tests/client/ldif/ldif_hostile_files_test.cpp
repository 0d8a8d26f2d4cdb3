// Files that are not what an export should be: a FIFO or a file cut short while it is served,
// lines and DNs past the reader's limits, a file without LF line ends. Each is refused at once
// with one line, or served from what was read; none blocks, faults or grows without bound.
#include "client/ldif/ldif_reader.h"
#include "client/ldif/schema_files.h"

#include "client/ldif/ldif_test_support.h"
#include "support/named_case.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>

namespace treescan::testing {
namespace {

using client::ldif::kMaxDnBytes;
using client::ldif::kMaxLineBytes;
using client::ldif::LdifOptions;
using client::ldif::LdifReader;
using client::ldif::ReadSchemaFiles;
using ::testing::ElementsAre;
using ::testing::ValuesIn;

std::string Repeated(std::string_view piece, size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The DN of a text this long: "cn=" and letters.
std::string DnOfLength(size_t length) {
    return "cn=" + std::string(length - 3, 'a');
}

struct LimitCase : NamedCase {
    std::function<std::string()> text;
    std::string expected; // the message after "path:"
};

const std::string kTooLongLine =
    "a line longer than " + std::to_string(kMaxLineBytes) + " bytes (continuation lines included)";
const std::string kTooLongDn = "a dn of more than " + std::to_string(kMaxDnBytes) + " bytes: ";

const LimitCase kLimits[] = {
    {{"dn_past_its_limit"},
     [] { return "dn: " + DnOfLength(kMaxDnBytes + 1) + "\ncn: a\n"; },
     "1:5: " + kTooLongDn + "\"cn=" + std::string(61, 'a') + "\"..."},
    // CR alone ends no line: the whole file is the dn line, refused without being parsed,
    // and the message quotes only its start.
    {{"cr_line_ends"},
     [] { return Repeated("dn: cn=a,dc=x\rcn: a\r\r", 1000); },
     "1:5: " + kTooLongDn + "\"cn=a,dc=x\\x0Dcn: a\\x0D\\x0Ddn: cn=a,dc=x\\x0Dcn: a\\x0D\\x0Ddn: " +
         "cn=a,dc=x\\x0Dcn: a\\x0D\\x0Ddn: c\"..."},
    {{"value_line_past_the_limit"},
     [] { return "dn: cn=a\ndescription: " + std::string(kMaxLineBytes, 'x') + "\n"; },
     "2:1: " + kTooLongLine},
    // Past the limit only once its continuation lines are joined.
    {{"folded_line_past_the_limit"},
     [] {
         const std::string half(kMaxLineBytes / 2, 'x');
         return "dn: cn=a\ncn: a\ndescription: " + half + "\n " + half + "\n";
     },
     "3:1: " + kTooLongLine},
};

class LdifReaderLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LdifReaderLimits, RefusedWithOneLine) {
    const LimitCase& row = GetParam();
    LdifFiles files;
    std::string error;
    EXPECT_FALSE(files.Index(row.text(), LdifOptions{}, error));
    EXPECT_EQ(error, files.Dir().Path("test.ldif") + ":" + row.expected);
}

INSTANTIATE_TEST_SUITE_P(Refused, LdifReaderLimits, ValuesIn(kLimits), CaseName());

// The limits themselves are accepted: a dn of kMaxDnBytes, a value line of kMaxLineBytes.
TEST(LdifReaderLimits, LinesAndDnsAtTheirLimitsAreRead) {
    const std::string dn = DnOfLength(kMaxDnBytes);
    const std::string line = "description: " + std::string(kMaxLineBytes - 13, 'x');
    LdifFiles files;
    std::string error;
    std::optional<LdifReader> reader =
        files.Index("dn: " + dn + "\n" + line + "\n", LdifOptions{}, error);
    ASSERT_TRUE(reader) << error;
    EXPECT_EQ(reader->Dn(0), dn);
    EXPECT_THAT(EntryLines(*reader, 0), ElementsAre(line));
}

// A FIFO with no writer would block the open for ever: the export, a schema file and a ":<"
// value naming one are refused at once.
TEST(LdifReaderFile, FifoIsNoFile) {
    LdifFiles files;
    const std::string fifo = files.Dir().Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(LdifReader::Open(fifo, {}, error));
    EXPECT_EQ(error, fifo + ": not a regular file");
    EXPECT_FALSE(ReadSchemaFiles(fifo, error));
    EXPECT_EQ(error, fifo + ": not a regular file");

    std::optional<LdifReader> reader =
        files.Index("dn: cn=a\ncn: a\njpegPhoto:< file://" + fifo + "\n", LdifOptions{true}, error);
    ASSERT_TRUE(reader) << error;
    client::entries::Entry entry;
    EXPECT_FALSE(reader->ReadEntry(0, entry, error));
    EXPECT_EQ(error, files.Dir().Path("test.ldif") + ":3:13: cannot read " + fifo +
                         ": not a regular file");
}

TEST(LdifReaderUrls, FileValuePastTheLineLimitFailsItsRead) {
    LdifFiles files;
    const std::string photo = files.Write("photo.jpg", std::string(kMaxLineBytes + 1, 'x'));
    std::string error;
    std::optional<LdifReader> reader = files.Index(
        "dn: cn=a\ncn: a\njpegPhoto:< file://" + photo + "\n", LdifOptions{true}, error);
    ASSERT_TRUE(reader) << error;
    client::entries::Entry entry;
    EXPECT_FALSE(reader->ReadEntry(0, entry, error));
    EXPECT_EQ(error, files.Dir().Path("test.ldif") + ":3:13: cannot read " + photo +
                         ": longer than " + std::to_string(kMaxLineBytes) + " bytes");
}

// The export is read whole when it is opened: cut short or removed afterwards, its entries
// still read as they were (a mapping of the file would fault on the pages cut off).
TEST(LdifReaderFile, FileCutShortAfterOpeningStillServesItsEntries) {
    LdifFiles files;
    const std::string text =
        "dn: cn=a\ncn: a\n\ndn: cn=b\ncn: b\ndescription: " + std::string(3 * 4096, 'd') + "\n";
    std::string error;
    std::optional<LdifReader> reader = files.Index(text, LdifOptions{}, error);
    ASSERT_TRUE(reader) << error;
    std::filesystem::resize_file(files.Dir().Path("test.ldif"), 0);
    EXPECT_THAT(EntryLines(*reader, 1),
                ElementsAre("cn: b", "description: " + std::string(3 * 4096, 'd')));
}

} // namespace
} // namespace treescan::testing
