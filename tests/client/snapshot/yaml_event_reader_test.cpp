// The event reader on its own: nesting is bounded whatever the caller descends into.
#include "client/snapshot/yaml_event_reader.h"

#include <gtest/gtest.h>

namespace treescan::client {
namespace {

// Descends into every nested list, as a reader of arbitrary structure would.
int Descend(YamlEventReader& reader) {
    // The node that ends the loop is consumed as well: for "[[x]]" the result is 2 and the reader
    // stands behind x, before the innermost closing bracket.
    int depth = 0;
    while (reader.Next().kind == NodeKind::Sequence)
        ++depth;
    return depth;
}

TEST(YamlEventReader, RefusesNestingBeyondItsLimit) {
    // All brackets stand on one line and columns count from 1, so the first bracket beyond the
    // limit is the one in column kMaxNestingDepth + 1.
    std::string text =
        std::string(kMaxNestingDepth + 1, '[') + "x" + std::string(kMaxNestingDepth + 1, ']');
    YamlEventReader reader(text);
    ASSERT_TRUE(reader.BeginDocument());
    try {
        Descend(reader);
        FAIL() << "no error";
    } catch (const SnapshotError& error) {
        EXPECT_EQ(error.pos.line, 1);
        EXPECT_EQ(error.pos.column, kMaxNestingDepth + 1);
        // The limit is spelled out here while the text above is built from the constant, so the
        // two have to change together.
        EXPECT_EQ(error.message, "nesting is deeper than 2100 levels");
    }
}

TEST(YamlEventReader, ReadsNestingUpToItsLimit) {
    std::string text =
        std::string(kMaxNestingDepth, '[') + "x" + std::string(kMaxNestingDepth, ']');
    YamlEventReader reader(text);
    ASSERT_TRUE(reader.BeginDocument());
    EXPECT_EQ(Descend(reader), kMaxNestingDepth);
    // One call for each list still open, innermost first; EndDocument comes only after the last of
    // them.
    for (int i = 0; i < kMaxNestingDepth; ++i)
        EXPECT_TRUE(reader.AtCollectionEnd());
    reader.EndDocument();
}

TEST(YamlEventReader, NodesCarryTheirStyleAndPosition) {
    YamlEventReader reader("a: 'b'\nc: ~\n");
    ASSERT_TRUE(reader.BeginDocument());
    YamlNode mapping = reader.Next();
    EXPECT_EQ(mapping.kind, NodeKind::Mapping);
    YamlNode key = reader.Next();
    EXPECT_TRUE(key.plain);
    YamlNode quoted = reader.Next();
    EXPECT_FALSE(quoted.plain);
    EXPECT_FALSE(quoted.IsNull());
    EXPECT_EQ(quoted.pos.line, 1);
    // In "a: 'b'" the opening quote is the fourth character: a quoted node's position is that of
    // its quote, not of its text.
    EXPECT_EQ(quoted.pos.column, 4);
    // Steps over the key c, so that the next node is its value.
    reader.Next();
    YamlNode null = reader.Next();
    EXPECT_TRUE(null.IsNull());
    EXPECT_EQ(null.pos.line, 2);
    EXPECT_TRUE(reader.AtCollectionEnd());
    reader.EndDocument();
}

TEST(YamlEventReader, ATextStaysWithItsNodeWhileTheReaderMovesOn) {
    YamlEventReader reader("[first text, second text, [third]]\n");
    ASSERT_TRUE(reader.BeginDocument());
    EXPECT_EQ(reader.Next().kind, NodeKind::Sequence);
    YamlNode first = reader.Next();
    YamlNode replaced = reader.Next();
    replaced = std::move(first); // frees "second text" and holds "first text"
    YamlNode moved = std::move(replaced);
    // The reader goes on to further nodes before moved is compared, so a text that merely pointed
    // at the reader's current node would show up as changed.
    EXPECT_EQ(reader.Next().kind, NodeKind::Sequence);
    EXPECT_EQ(reader.Next().text, "third");
    EXPECT_TRUE(reader.AtCollectionEnd());
    EXPECT_TRUE(reader.AtCollectionEnd());
    reader.EndDocument();
    EXPECT_EQ(moved.text, "first text");
}

} // namespace
} // namespace treescan::client
