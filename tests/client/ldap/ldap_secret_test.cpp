/*
 * Creates what each table row describes at a path in a scratch directory, runs ReadPasswordFile on
 * it and checks either the exact password bytes or the text of the refusal. The rows cover line
 * endings, permission bits and paths that are not regular files.
 */
#include "client/ldap/ldap_secret.h"
#include "client/ldap/scratch_dir.h"
#include "client/ldap/session_test_support.h"
#include "support/named_case.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace treescan::testing {
namespace {

using client::ldap_server::ReadPasswordFile;
using client::ldap_server::Secret;
using ::testing::HasSubstr;

enum class File { kRegular, kDirectory, kMissing };

struct PasswordFileCase : NamedCase {
    // For kDirectory and kMissing the contents and mode of the row are not used.
    File file;
    std::string_view contents;
    mode_t mode;
    std::string_view password;
    const char* problem; // what the refusal says; empty when the file is read
};

// One line ending at most is removed, LF or CR LF: "s3cret\r\n\r\n" keeps its first pair.
// Emptiness is judged after that, so "\r\n" holds no password. Read bits for the group (0640) or
// others (0604) cause a refusal, while 0620 passes because it adds only a write bit. The binary
// row gives its length, 5, since the literal contains a zero byte.
const PasswordFileCase kPasswordFileCases[] = {
    {{"trailing_newline_stripped"}, File::kRegular, "s3cret\n", 0600, "s3cret", ""},
    {{"without_newline"}, File::kRegular, "s3cret", 0400, "s3cret", ""},
    {{"only_one_newline_stripped"}, File::kRegular, "s3cret\n\n", 0600, "s3cret\n", ""},
    {{"trailing_cr_lf_stripped"}, File::kRegular, "s3cret\r\n", 0600, "s3cret", ""},
    {{"cr_without_lf_kept"}, File::kRegular, "s3cret\r", 0600, "s3cret\r", ""},
    {{"only_one_cr_lf_stripped"}, File::kRegular, "s3cret\r\n\r\n", 0600, "s3cret\r\n", ""},
    {{"cr_lf_only"}, File::kRegular, "\r\n", 0600, "", "holds no password"},
    {{"binary_bytes_kept"}, File::kRegular, {"a\0b \t", 5}, 0600, {"a\0b \t", 5}, ""},
    {{"group_may_write_but_not_read"}, File::kRegular, "s3cret", 0620, "s3cret", ""},
    {{"group_may_read"}, File::kRegular, "s3cret", 0640, "", "group or others may read"},
    {{"others_may_read"}, File::kRegular, "s3cret", 0604, "", "group or others may read"},
    {{"empty"}, File::kRegular, "", 0600, "", "holds no password"},
    {{"newline_only"}, File::kRegular, "\n", 0600, "", "holds no password"},
    {{"directory"}, File::kDirectory, "", 0700, "", "not a regular file"},
    {{"missing"}, File::kMissing, "", 0600, "", "No such file or directory"},
};

class PasswordFileTest : public ::testing::TestWithParam<PasswordFileCase> {
  protected:
    ScratchDir dir_;
};

TEST_P(PasswordFileTest, ReadsOnlyAPrivateRegularFile) {
    const PasswordFileCase& row = GetParam();
    std::string path = dir_.Path("password");
    // A kMissing row matches neither branch, so nothing exists at the path when it is read.
    if (row.file == File::kRegular)
        WriteFile(path, row.contents, row.mode);
    else if (row.file == File::kDirectory)
        std::filesystem::create_directories(path);
    std::string error;
    std::optional<Secret> secret = ReadPasswordFile(path, error);
    if (*row.problem != '\0') {
        EXPECT_FALSE(secret.has_value());
        EXPECT_THAT(error, HasSubstr("password file " + path + ": "));
        EXPECT_THAT(error, HasSubstr(row.problem));
        return;
    }
    // Stops the test on an unexpected refusal, since the next line dereferences the optional.
    ASSERT_TRUE(secret.has_value()) << error;
    EXPECT_EQ(secret->View(), row.password);
}

INSTANTIATE_TEST_SUITE_P(Secret, PasswordFileTest, ::testing::ValuesIn(kPasswordFileCases),
                         CaseName());

} // namespace
} // namespace treescan::testing
