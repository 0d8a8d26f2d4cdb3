// Every input a fuzzer found a fault with, kept under tests/fixtures/fuzz/<target>/, replayed
// through the target's own body: the fault must stay fixed.
#include "fuzz/entries/fuzz_entries.h"
#include "support/named_case.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace treescan::testing {
namespace {

struct TargetCase : NamedCase {
    // Runs one input and returns an empty string when it held up, otherwise a text that the failed
    // comparison prints.
    std::string (*body)(std::string_view input);
};

// Each name is also the directory its inputs are looked up in, so a misspelled name leads to a
// skipped case, not to a failed one.
const TargetCase kTargets[] = {
    {{"snapshot_loader"}, fuzz::FuzzSnapshotLoader}, {{"whole_report"}, fuzz::FuzzWholeReport},
    {{"ldap_schema"}, fuzz::FuzzLdapSchema},         {{"ldap_values"}, fuzz::FuzzLdapValues},
    {{"ad_decoders"}, fuzz::FuzzAdDecoders},         {{"ldap_dn"}, fuzz::FuzzLdapDn},
    {{"ldif_reader"}, fuzz::FuzzLdifReader},         {{"yaml_pieces"}, fuzz::FuzzYamlPieces},
};

std::vector<std::filesystem::path> KeptInputs(const std::string& target) {
    const std::filesystem::path dir =
        std::filesystem::path(TREESCAN_SOURCE_DIR) / "tests/fixtures/fuzz" / target;
    std::vector<std::filesystem::path> files;
    // A target without a directory gives an empty list; directory_iterator would throw on the
    // missing path.
    if (std::filesystem::is_directory(dir)) {
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            files.push_back(entry.path());
    }
    // Directory iteration has no defined order; sorting makes every run replay the files in the
    // same one.
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzRegression : public ::testing::TestWithParam<TargetCase> {};

TEST_P(FuzzRegression, KeptInputsHoldUp) {
    const std::vector<std::filesystem::path> files = KeptInputs(GetParam().name);
    if (files.empty())
        GTEST_SKIP() << "no input kept for " << GetParam().name;
    for (const std::filesystem::path& file : files) {
        // Binary mode and the stream buffer iterator hand over the bytes unchanged, with line ends
        // and blanks kept.
        std::ifstream in(file, std::ios::binary);
        const std::string input{std::istreambuf_iterator<char>(in), {}};
        // A failed expectation does not end the loop, so one run reports each file that returns a
        // complaint.
        EXPECT_EQ(GetParam().body(input), "") << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression, ::testing::ValuesIn(kTargets), CaseName());

} // namespace
} // namespace treescan::testing
