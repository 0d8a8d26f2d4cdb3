// The positions kept for attribute names as spelled: every kept name is found with the position
// kept last for it, however many are kept, and a name never kept is not found.
#include "client/ops/state/definition_positions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace treescan::client {
namespace {

// Names of the lengths a schema uses, short and long, many sharing their first and last words.
std::vector<std::string> ManyNames(size_t count) {
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i)
        names.push_back((i % 3 == 0 ? "A" : "Attribute Name ") + std::to_string(i) +
                        (i % 2 == 0 ? "" : " Tail"));
    return names;
}

TEST(DefinitionPositionsTest, FindsNothingBeforeAnyIsKept) {
    DefinitionPositions positions;
    EXPECT_FALSE(positions.Find("CN").has_value());
    EXPECT_FALSE(positions.Find("").has_value());
}

TEST(DefinitionPositionsTest, FindsEveryKeptNameAsTheTableGrows) {
    DefinitionPositions positions;
    // Far more than the first table holds, so that it grows several times.
    std::vector<std::string> names = ManyNames(3000);
    for (size_t i = 0; i < names.size(); ++i)
        positions.Keep(names[i], i * 7);
    for (size_t i = 0; i < names.size(); ++i) {
        std::optional<size_t> found = positions.Find(names[i]);
        ASSERT_TRUE(found.has_value()) << names[i];
        EXPECT_EQ(*found, i * 7) << names[i];
    }
    EXPECT_FALSE(positions.Find("Attribute Name 3000").has_value());
    EXPECT_FALSE(positions.Find("attribute name 1").has_value()); // spelled otherwise
}

TEST(DefinitionPositionsTest, KeepingANameAgainReplacesItsPosition) {
    DefinitionPositions positions;
    positions.Keep("Surname", 4);
    positions.Keep("Surname", 9);
    EXPECT_EQ(positions.Find("Surname"), std::optional<size_t>(9));
}

} // namespace
} // namespace treescan::client
