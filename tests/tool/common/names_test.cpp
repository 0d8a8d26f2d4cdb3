// The name keys of the attribute sort: keys that differ order two names as CompareNames does,
// and equal keys leave the order to the rest of the names.
#include "support/named_case.h"
#include "tool/common/names.h"

#include <gtest/gtest.h>

#include <string_view>

namespace treescan::testing {
namespace {

struct KeyCase : NamedCase {
    std::string_view a;
    std::string_view b;
};

class NameKeyTest : public ::testing::TestWithParam<KeyCase> {};

int Sign(int value) {
    return (value > 0) - (value < 0);
}

TEST_P(NameKeyTest, OrdersAsCompareNames) {
    for (bool swapped : {false, true}) {
        std::string_view a = swapped ? GetParam().b : GetParam().a;
        std::string_view b = swapped ? GetParam().a : GetParam().b;
        int expected = Sign(CompareNames(a, b));
        uint64_t keyA = NameKey(a);
        uint64_t keyB = NameKey(b);
        if (keyA != keyB) {
            EXPECT_EQ(keyA < keyB ? -1 : 1, expected) << a << " / " << b;
        } else {
            std::string_view restA =
                a.substr(a.size() < NAME_KEY_CHARS ? a.size() : NAME_KEY_CHARS);
            std::string_view restB =
                b.substr(b.size() < NAME_KEY_CHARS ? b.size() : NAME_KEY_CHARS);
            EXPECT_EQ(Sign(CompareNames(restA, restB)), expected) << a << " / " << b;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, NameKeyTest,
    ::testing::Values(KeyCase{"CaseOnly", "telephone", "TELEPHONE"},
                      KeyCase{"ShortPrefix", "AB", "ABC"}, KeyCase{"EmptyFirst", "", "A"},
                      KeyCase{"KeyLongAndOneMore", "ABCDEFGH", "ABCDEFGHI"},
                      KeyCase{"SameKeyRestDiffers", "Login Allowed Time Map", "LOGIN ALLOWED"},
                      KeyCase{"SameKeyRestCaseOnly", "Message Server", "MESSAGE server"},
                      KeyCase{"DifferInTheLastKeyCharacter", "abcdefgx", "ABCDEFGY"},
                      // Only a to z fold: "_" (0x5F) sorts after the folded "A" (0x41) and
                      // bytes above 0x7F after every letter.
                      KeyCase{"UnderscoreAfterLetters", "_Z", "a"},
                      KeyCase{"HighBytesUnsigned", "\xE9t\xE9", "zz"},
                      KeyCase{"BracketsAroundTheFold", "[", "z"}),
    CaseName());

} // namespace
} // namespace treescan::testing
