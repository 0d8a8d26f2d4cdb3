// Every input the LDIF reader refuses, with its one-line message and the line and column it
// names; and files that cannot be mapped.
#include "client/ldif/ldif_reader.h"

#include "client/ldif/ldif_test_support.h"
#include "support/named_case.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace treescan::testing {
namespace {

using client::ldif::LdifOptions;
using client::ldif::LdifReader;
using ::testing::ValuesIn;

// The inner braces of a row fill the NamedCase base, then text, expected and, when given,
// fileUrls. Text is a string_view made from a literal, so a row's input would end at the first NUL
// byte.
struct ErrorCase : NamedCase {
    std::string_view text;
    std::string_view expected; // the message after "path:"
    // Rows about the URL itself set this to true. Left false, the reader refuses any ":<" value
    // with the DS_LDIF_URLS message before it looks at the URL.
    bool fileUrls = false;
};

const ErrorCase kErrors[] = {
    {{"record_without_dn"}, "cn: a\n", "1:1: a record must start with a \"dn:\" line"},
    {{"continuation_at_file_start"},
     " dn: cn=a\ncn: a\n",
     "1:1: a continuation line (starting with a space) at the start of a record"},
    {{"continuation_after_empty_line"},
     "dn: cn=a\ncn: a\n\n cn: b\n",
     "4:1: a continuation line (starting with a space) at the start of a record"},
    {{"line_without_colon"},
     "dn: cn=a\ncn a\n",
     "2:1: expected \"attribute: value\"; the line has no ':'"},
    {{"empty_description"}, "dn: cn=a\n: a\n", "2:1: no attribute description before ':'"},
    {{"bad_description"}, "dn: cn=a\nc n: a\n", "2:1: bad attribute description \"c n\""},
    {{"empty_option"}, "dn: cn=a\ncn;: a\n", "2:1: bad attribute description \"cn;\""},
    // The record before held a good description at the same place, starting alike.
    {{"bad_description_after_good_one"},
     "dn: cn=a\ncn: a\n\ndn: cn=b\ncn : b\n",
     "5:1: bad attribute description \"cn \""},
    {{"empty_option_after_plain_type"},
     "dn: cn=a\ncn: a\n\ndn: cn=b\ncn;: b\n",
     "5:1: bad attribute description \"cn;\""},
    {{"dn_inside_record_after_plain_type"},
     "dn: cn=a\nd: a\n\ndn: cn=b\ndn: cn=c\n",
     "5:1: \"dn:\" inside a record; records are separated by an empty line"},
    {{"changetype_after_other_type"},
     "dn: cn=a\ncn: a\nchange: a\n\ndn: cn=b\ncn: b\nchangetype: add\n",
     "7:1: change records are not supported (\"changetype:\"); the file must hold entries only"},
    {{"base64_bad_length"}, "dn: cn=a\ncn:: QQ=\n", "2:6: bad base64 value"},
    {{"base64_bad_character"}, "dn: cn=a\ncn:: Q*==\n", "2:6: bad base64 value"},
    {{"base64_padding_inside"}, "dn: cn=a\ncn:: QQ==QQ==\n", "2:6: bad base64 value"},
    {{"base64_dn"}, "dn:: ????\ncn: a\n", "1:6: bad base64 value"},
    {{"version_2"},
     "version: 2\ndn: cn=a\ncn: a\n",
     "1:10: unsupported LDIF version (only version 1 is defined)"},
    {{"version_after_a_record"},
     "dn: cn=a\ncn: a\n\nversion: 1\ndn: cn=b\ncn: b\n",
     "4:1: a record must start with a \"dn:\" line"},
    // ldapsearch's result record of a search that did not end well: the export lacks entries.
    {{"failed_search_result"},
     "dn: cn=a\ncn: a\n\n# search result\nsearch: 2\nresult: 4 Size limit exceeded\n",
     "6:9: the export's search ended with \"result: 4 Size limit exceeded\": it lacks entries; "
     "export again without the limit"},
    {{"changetype"},
     "dn: cn=a\nchangetype: add\ncn: a\n",
     "2:1: change records are not supported (\"changetype:\"); the file must hold entries only"},
    {{"control"},
     "dn: cn=a\ncontrol: 1.2.840.113556.1.4.805 true\nchangetype: delete\n",
     "2:1: change records are not supported (\"control:\"); the file must hold entries only"},
    // An entry given again with the same lines is taken once (ldif_reader_test); with others
    // it is refused.
    {{"duplicate_dn_other_spelling"},
     "dn: cn=a,dc=x\ncn: a\n\ndn: CN=A, DC=x\ncn: b\n",
     "4:1: duplicate dn \"CN=A, DC=x\" (first at line 1) with other attributes"},
    {{"duplicate_dn_escaped"},
     "dn: cn=a\\2Cb,dc=x\ncn: a\n\ndn: cn=a\\,b,dc=x\ncn: a\ncn: c\n",
     "4:1: duplicate dn \"cn=a\\,b,dc=x\" (first at line 1) with other attributes"},
    {{"referral_record_with_other_lines"},
     "dn: dc=x\ndc: x\n\n# Referral\nref: ldap:///cn=y,dc=x\ncn: y\n",
     "6:1: a referral record holds only \"ref:\" lines"},
    {{"not_a_dn"}, "dn: cn\ncn: a\n", "1:5: \"cn\" is not a DN"},
    // Base64 of "a\nb": the message shows the line end, and stays one line.
    {{"not_a_dn_with_line_end"}, "dn:: YQpi\ncn: a\n", "1:6: \"a\\x0Ab\" is not a DN"},
    {{"empty_dn"}, "dn:\ncn: a\n", "1:4: empty dn: the root is not an entry"},
    {{"dn_as_url"}, "dn:< file:///tmp/dn\ncn: a\n", "1:3: a dn cannot be a URL value"},
    {{"dn_inside_record"},
     "dn: cn=a\ncn: a\ndn: cn=b\ncn: b\n",
     "3:1: \"dn:\" inside a record; records are separated by an empty line"},
    {{"entry_without_attributes"},
     "dn: cn=a\n\ndn: cn=b\ncn: b\n",
     "1:1: the entry \"cn=a\" has no attributes"},
    {{"last_entry_without_attributes"},
     "dn: cn=b\ncn: b\n\n# last\ndn: cn=a",
     "5:1: the entry \"cn=a\" has no attributes"},
    {{"url_values_off"},
     "dn: cn=a\njpegPhoto:< file:///tmp/photo.jpg\n",
     "2:10: URL values (\":<\") are not read unless DS_LDIF_URLS=1"},
    {{"url_folded_position"},
     "dn: cn=a\njpegPhoto\n :< file:///tmp/photo.jpg\n",
     "3:2: URL values (\":<\") are not read unless DS_LDIF_URLS=1"},
    {{"url_not_file"},
     "dn: cn=a\nlabeledURI:< http://example.com/\n",
     "2:14: only file:// URLs of local files are read: \"http://example.com/\"",
     true},
    {{"url_remote_host"},
     "dn: cn=a\njpegPhoto:< file://server/photo.jpg\n",
     "2:13: only file:// URLs of local files are read: \"file://server/photo.jpg\"",
     true},
    {{"url_bad_escape"},
     "dn: cn=a\njpegPhoto:< file:///photo%2.jpg\n",
     "2:13: only file:// URLs of local files are read: \"file:///photo%2.jpg\"",
     true},
    {{"folded_bad_dn"}, "dn: cn=a,\n ,dc=x\ncn: a\n", "1:5: \"cn=a,,dc=x\" is not a DN"},
    {{"crlf_error_column"}, "dn: cn=a\r\ncn: a\r\nsn:: Q\r\n", "3:6: bad base64 value"},
};

// Holds no state of its own; it only ties the row type to the tests, so each row gets a fresh
// object and its own LdifFiles.
class LdifReaderErrors : public ::testing::TestWithParam<ErrorCase> {};

// Each row is one whole file given to the index. The complete message is compared, so a change of
// wording, position or quoting in the reader has to be made in the table as well.
TEST_P(LdifReaderErrors, NamesLineAndColumn) {
    const ErrorCase& row = GetParam();
    LdifFiles files;
    std::string error;
    // An accepted text gives a reader, which counts as true and fails here. The check does not end
    // the test, so the message is still compared and shown.
    EXPECT_FALSE(files.Index(row.text, LdifOptions{row.fileUrls}, error));
    // The path in front must be that of test.ldif in the directory of these files. The table
    // leaves it out because the directory is known only when the test runs.
    EXPECT_EQ(error, files.Dir().Path("test.ldif") + ":" + std::string(row.expected));
}

// CaseName() supplies the name of each instance. Googletest requires these to be unique within the
// suite, so a new row needs a name of its own.
INSTANTIATE_TEST_SUITE_P(Refused, LdifReaderErrors, ValuesIn(kErrors), CaseName());

// Calls Open directly, since Index starts from a text and here there must be no file. With no
// content to point into, the message has the path and the system's reason but no line or column.
TEST(LdifReaderFile, MissingFileNamesPathAndReason) {
    LdifFiles files;
    std::string error;
    // Nothing writes this name, and the directory belongs to this test's own LdifFiles, so the
    // file is sure to be absent.
    const std::string path = files.Dir().Path("missing.ldif");
    EXPECT_FALSE(LdifReader::Open(path, {}, error));
    EXPECT_EQ(error, path + ": No such file or directory");
}

// On POSIX systems a directory can be opened for reading without an error, so a failed open cannot
// be relied on to refuse it. The expected reason is therefore the reader's own wording and not a
// system error text.
TEST(LdifReaderFile, DirectoryIsNoFile) {
    LdifFiles files;
    std::string error;
    // Uses the test's directory itself as the path: it exists, so the refusal cannot come from a
    // missing file.
    const std::string path = files.Dir().Root().string();
    EXPECT_FALSE(LdifReader::Open(path, {}, error));
    EXPECT_EQ(error, path + ": not a regular file");
}

} // namespace
} // namespace treescan::testing
