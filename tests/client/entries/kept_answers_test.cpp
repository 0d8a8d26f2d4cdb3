// Kept answers: an answer is worked out once per key while the limit allows, and a key past
// the limit still gets its own answer; keys made of parts never run together.
#include "client/entries/kept_answers.h"

#include <gtest/gtest.h>

namespace treescan::testing {
namespace {

using client::entries::AppendKeyPart;
using client::entries::KeptAnswers;

TEST(KeptAnswers, WorksAnAnswerOutOncePerKeptKeyAndAnswersKeysPastTheLimit) {
    KeptAnswers<std::string> answers(1);
    int made = 0;
    auto answer = [&](std::string text) {
        return [&made, text] {
            ++made;
            return text;
        };
    };
    EXPECT_EQ(answers.Get("a", answer("for a")), "for a");
    EXPECT_EQ(answers.Get("b", answer("for b")), "for b");
    EXPECT_EQ(answers.Get("c", answer("for c")), "for c");
    EXPECT_EQ(made, 3);
    EXPECT_EQ(answers.Get("a", answer("again")), "for a");
    EXPECT_EQ(made, 3);
    EXPECT_EQ(answers.Get("b", answer("for b")), "for b");
    EXPECT_EQ(made, 4);
}

TEST(KeptAnswers, KeysOfDifferentPartsDiffer) {
    std::string joined;
    AppendKeyPart(joined, "ab");
    AppendKeyPart(joined, "c");
    std::string split;
    AppendKeyPart(split, "a");
    AppendKeyPart(split, "bc");
    std::string one;
    AppendKeyPart(one, "ab\nc");
    EXPECT_NE(joined, split);
    EXPECT_NE(joined, one);
    EXPECT_NE(split, one);
}

} // namespace
} // namespace treescan::testing
