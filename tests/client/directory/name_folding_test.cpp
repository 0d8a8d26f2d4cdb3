// Names compare and hash with ASCII letters' case ignored and every other byte as it is, at every
// length the word-wise comparison treats differently.
#include "client/directory/directory_types.h"
#include "client/directory/schema.h"
#include "support/named_case.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace treescan::client {
namespace {

using treescan::testing::CaseName;
using treescan::testing::NamedCase;

struct FoldingCase : NamedCase {
    std::string_view a;
    std::string_view b;
    bool equal;
};

const FoldingCase kFoldingCases[] = {
    {{"empty"}, "", "", true},
    {{"one_letter"}, "a", "A", true},
    {{"three_bytes"}, "cN=", "Cn=", true},
    {{"four_bytes"}, "Host", "hOST", true},
    {{"seven_bytes"}, "Surname", "SURNAME", true},
    {{"eight_bytes"}, "Location", "lOCATION", true},
    {{"nine_bytes"}, "Full Name", "FULL NAME", true},
    {{"sixteen_bytes"}, "Telephone Number", "TELEPHONE NUMBER", true},
    {{"twenty_bytes"}, "Login Grace Limit ab", "LOGIN GRACE LIMIT AB", true},
    {{"other_lengths"}, "Title", "Titles", false},
    {{"last_byte_differs"}, "Telephone Numbez", "Telephone Number", false},
    {{"first_byte_differs"}, "xelephone Number", "Telephone Number", false},
    {{"middle_of_short_name"}, "Abxde", "Abyde", false},
    {{"middle_of_three"}, "axc", "ayc", false},
    // The neighbours of the letters are no letters: '@' and 'A', '[' and '{', '`' and '@'.
    {{"at_sign_is_no_backquote"}, "x@y", "x`y", false},
    {{"brackets_stay"}, "a[b]", "a{b}", false},
    {{"backquote_is_no_at_sign_long"}, "Attribute`Name", "ATTRIBUTE@NAME", false},
    {{"brace_is_no_bracket_long"}, "Attribute{Name", "ATTRIBUTE[NAME", false},
    // Bytes with the high bit set are not folded, though their low bits look like letters.
    {{"high_bytes_stay"}, "caf\xe9 ", "CAF\xc9 ", false},
    {{"high_bytes_equal"}, "na\xefve names", "NA\xefVE NAMES", true},
    {{"high_bytes_in_long_names"},
     "\xe1\xe2\xe3\xe4\xe5\xe6\xe7\xe8\xe9",
     "\xc1\xc2\xc3\xc4\xc5\xc6\xc7\xc8\xc9",
     false},
};

class NameFoldingTest : public ::testing::TestWithParam<FoldingCase> {};

TEST_P(NameFoldingTest, ComparesAsFoldedNames) {
    const FoldingCase& row = GetParam();
    EXPECT_EQ(NamesEqual(row.a, row.b), row.equal);
    EXPECT_EQ(NamesEqual(row.b, row.a), row.equal);
    EXPECT_EQ(FoldName(row.a) == FoldName(row.b), row.equal);
    if (row.equal) {
        EXPECT_EQ(FoldedHashOf(row.a), FoldedHashOf(row.b));
    }
}

TEST_P(NameFoldingTest, IndexFindsAnySpelling) {
    const FoldingCase& row = GetParam();
    SchemaNameIndex index;
    index.emplace(FoldName(row.a), 7);
    auto found = index.find(row.b);
    EXPECT_EQ(found != index.end(), row.equal);
    if (row.equal) {
        EXPECT_EQ(found->second, 7u);
    }
}

// A filter never rules out a spelling of a name it holds; most names unlike it it rules out.
TEST_P(NameFoldingTest, FilterHoldsAnySpellingOfItsNames) {
    const FoldingCase& row = GetParam();
    NameFilter filter;
    filter.Add(row.a);
    EXPECT_TRUE(filter.MayHold(row.a));
    if (row.equal) {
        EXPECT_TRUE(filter.MayHold(row.b));
    }
    EXPECT_FALSE(NameFilter{}.MayHold(row.a));
}

INSTANTIATE_TEST_SUITE_P(Names, NameFoldingTest, ::testing::ValuesIn(kFoldingCases), CaseName());

} // namespace
} // namespace treescan::client
