// The parse in pieces: where the text is cut, and that the events it hands out are libyaml's
// own for the whole text, on texts whose lines mislead a cut made from lines alone.
#include "client/core/value_codec.h"
#include "client/snapshot/snapshot_loader.h"
#include "client/snapshot/yaml_pieces.h"
#include "support/snapshot/yaml_piece_check.h"

#include "support/named_case.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace treescan::client {
namespace {

using treescan::testing::CaseName;
using treescan::testing::NamedCase;

// Items of a block sequence at column 2, each of `lines` lines.
std::string Items(int count, int lines = 2) {
    std::string text = "objects:\n";
    for (int i = 0; i < count; ++i) {
        text += "  - name: item" + std::to_string(i) + "\n";
        // Counts from 1 because the name line is already the item's first: lines = 3 adds key1 and
        // key2, and lines = 1 adds nothing.
        for (int line = 1; line < lines; ++line)
            text += "    key" + std::to_string(line) + ": value\n";
    }
    return text;
}

// Two items fit into 70 bytes and three do not, so the six items give three pieces of two.
TEST(YamlPieces, RunsOfWholeItemsOfOneSequence) {
    std::string text = Items(6); // each item 33 or 34 bytes, two lines
    std::vector<YamlPiece> pieces = PlanYamlPieces(text, 70);
    ASSERT_EQ(pieces.size(), 3u);
    size_t begin = text.find("  - name: item0");
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].begin, begin) << i;
        EXPECT_EQ(pieces[i].indent, 2u) << i;
        EXPECT_EQ(pieces[i].firstLine, 1 + 4 * i) << i;
        EXPECT_EQ(pieces[i].lines, 4u) << i;
        begin = pieces[i].end;
    }
    EXPECT_EQ(pieces.back().end, text.size());
}

// The item "top" exceeds 50 bytes, so the cut moves down to its children, two of which fit into a
// piece. Eight children give four pieces at column 6, and the item after them gives a fifth at
// column 2. The lines of "top" before its first child belong to no piece.
TEST(YamlPieces, GoesIntoAnItemTooLargeForOne) {
    std::string text = "objects:\n  - name: top\n    children:\n";
    for (int i = 0; i < 8; ++i)
        text += "      - name: child" + std::to_string(i) + "\n";
    text += "  - name: last\n";
    std::vector<YamlPiece> pieces = PlanYamlPieces(text, 50);
    ASSERT_EQ(pieces.size(), 5u); // the children two by two, then the last item
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].indent, 6u);
        EXPECT_EQ(text.substr(pieces[i].begin, 8), "      - ");
    }
    EXPECT_EQ(pieces[3].end, text.find("  - name: last"));
    EXPECT_EQ(pieces[4].begin, pieces[3].end);
    EXPECT_EQ(pieces[4].indent, 2u);
}

TEST(YamlPieces, ItemsAtColumnsAroundWholeWordsOfSpaces) {
    // One less than, equal to and one more than 8 and 16, the places where a scan that takes
    // spaces eight at a time would go wrong.
    for (size_t indent : {7u, 8u, 9u, 15u, 16u, 17u}) {
        std::string pad(indent, ' ');
        std::string text = "list:\n";
        for (int i = 0; i < 4; ++i) // each item with a comment line and a line of spaces only
            text += pad + "- item" + std::to_string(i) + "\n" + pad + "  # note\n" + pad + "\n";
        // A piece holds at least one whole item, so a size of 1 puts each item into a piece of its
        // own. The comment line and the line of spaces stay with the item above them, which gives
        // three lines.
        std::vector<YamlPiece> pieces = PlanYamlPieces(text, 1);
        ASSERT_EQ(pieces.size(), 4u) << indent;
        for (const YamlPiece& piece : pieces) {
            EXPECT_EQ(piece.indent, indent);
            EXPECT_EQ(text.substr(piece.begin, indent + 2), pad + "- ") << indent;
            EXPECT_EQ(piece.lines, 3u) << indent;
        }
    }
}

// YAML 1.1 also ends lines at these characters. The plan must then be empty, as it must be for a
// text with a zero byte.
TEST(YamlPieces, NoneWhereLinesEndOtherwise) {
    for (std::string lineEnd : {"\r\n", "\r", "\xC2\x85", "\xE2\x80\xA8"}) {
        std::string text = Items(8);
        // The search goes on behind the inserted line end; "\r\n" itself contains '\n' and would
        // otherwise be found again without end.
        for (size_t at = text.find('\n'); at != std::string::npos;
             at = text.find('\n', at + lineEnd.size()))
            text.replace(at, 1, lineEnd);
        EXPECT_TRUE(PlanYamlPieces(text, 16).empty()) << lineEnd.size();
    }
    // Built with a count, because a "\0" literal would be taken as an empty string and add
    // nothing.
    EXPECT_TRUE(PlanYamlPieces(Items(8) + std::string(1, '\0'), 16).empty());
}

struct PieceCase : NamedCase {
    std::string text;
    bool goesThrough; // the parse in pieces must reach the end (else it may give up)
};

// In many of the rows marked false, a line looks like an item but is not one, or an item needs
// something outside itself. In the quoted scalar, "- b: y" still belongs to the string opened in
// the first item; in the alias row, the second item needs the anchor from the first and cannot be
// parsed alone.
const PieceCase kPieceCases[] = {
    {{"plain_items"}, Items(40, 3), true},
    {{"nested_sequences"},
     "objects:\n  - name: a\n    children:\n      - name: b\n        children:\n          - x\n"
     "          - y\n      - name: c\n  - name: d\n",
     true},
    {{"kept_block_scalar_before_a_cut"},
     "- a: |+\n    one\n\n\n- b: >-\n    two\n\n- c: 3\n",
     true},
    {{"comments_and_blank_lines_left_of_the_items"},
     "list:\n    - a: 1\n# between\n\n  # indented less\n    - b: 2\n    - c: 3\n",
     true},
    {{"indentless_sequence_then_a_key"}, "k:\n- a: 1\n- b: 2\nm: 3\n", true},
    {{"placeholder_text_as_items"}, "- treescan.piece\n- treescan.piece\n- x\n", true},
    {{"no_line_end_at_the_end"}, "- a: 1\n- b: 2\n- c: 3", true},
    {{"quoted_scalar_over_an_item_line"}, "- a: \"x\n- b: y\"\n- c: 1\n- d: 2\n", false},
    {{"plain_scalar_over_lines"}, "- a: x\n  y\n- b: 1\n  - c\n", false},
    {{"flow_sequence_over_lines"}, "- a: [1,\n- 2]\n- b: 3\n", false},
    {{"anchor_and_alias"}, "- &a x: 1\n- *a\n- c: 2\n", false},
    {{"tags"}, "- !!str a\n- !t b\n- c\n", false},
    {{"tag_directive"}, "%TAG !e! tag:e,2000:\n---\n- !e!x 1\n- 2\n- 3\n", false},
    {{"second_document"}, "- a\n- b\n---\n- c\n- d\n", false},
    {{"document_markers"}, "---\n- a\n- b\n...\n", false},
    {{"syntax_error_in_a_piece"}, "- a: [\n- b: 1\n- c: 2\n", false},
    {{"tab_in_indentation"}, "- a:\n\t- b\n- c\n", false},
    {{"item_deeper_than_its_sequence"}, "- a\n - b\n- c\n", false},
    {{"mapping_at_the_items_column"}, "x:\n  - a\n  b: 1\n  - c\n", false},
};

class PieceEvents : public ::testing::TestWithParam<PieceCase> {};

TEST_P(PieceEvents, AreLibyamlsOwn) {
    // The smallest size asks for as many cuts as the text allows, the larger ones for pieces of
    // several items. One worker and three must give the same events.
    for (size_t pieceBytes : {size_t{1}, size_t{12}, size_t{40}}) {
        for (unsigned workers : {1u, 3u}) {
            PieceCheck check = CheckPieces(GetParam().text, pieceBytes, workers);
            EXPECT_EQ(check.difference, "") << pieceBytes << " bytes, " << workers << " workers";
            // Only these rows must get through in pieces. For the others, giving up is allowed,
            // but the events must still match.
            if (GetParam().goesThrough) {
                EXPECT_TRUE(check.wentThrough) << pieceBytes << " bytes, " << workers << " workers";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, PieceEvents, ::testing::ValuesIn(kPieceCases), CaseName());

// A file read for its lines and then parsed may have changed in between: the cut planned from the
// first reading may not fit what the parse reads.
struct ChangedText : NamedCase {
    std::string text; // as the parse reads it; the pieces are planned from Items(12, 3)
};

// Keeps what comes before the first match. Without a match the whole text is kept and the case
// would change nothing, so the marker must occur in kPlanned.
std::string Cut(const std::string& text, std::string_view before) {
    return text.substr(0, text.find(before));
}

// Changes its own copy, at the first match only. If there is no match, std::string::replace throws
// because the position is out of range.
std::string Replaced(std::string text, std::string_view what, std::string_view with) {
    return text.replace(text.find(what), what.size(), with);
}

// Must stay above kChangedTexts, whose rows are built from it: globals in one file are initialised
// in the order they are written.
const std::string kPlanned = Items(12, 3);

// Several texts end before the place where a planned piece ends, even in the middle of a word:
// "shrunk_inside_a_value" stops after "va" in item6. Others move the later items away from their
// planned positions, or leave the positions alone and change what stands there.
const ChangedText kChangedTexts[] = {
    {{"shrunk_to_nothing"}, ""},
    {{"shrunk_before_the_first_item"}, "objects:\n"},
    {{"shrunk_between_items"}, Cut(kPlanned, "  - name: item5\n")},
    {{"shrunk_inside_a_value"}, Cut(kPlanned, "lue\n    key2: value\n  - name: item7")},
    {{"shrunk_inside_a_line_break"}, Cut(kPlanned, "\n  - name: item9")},
    {{"grown_by_items"}, kPlanned + "  - name: more\n  - name: more still\n"},
    {{"grown_by_another_key"}, kPlanned + "other: 1\n"},
    {{"an_item_longer"}, Replaced(kPlanned, "name: item3\n", "name: item3 and more\n")},
    {{"an_item_shorter"}, Replaced(kPlanned, "name: item3\n", "name: 3\n")},
    {{"a_line_more_in_an_item"}, Replaced(kPlanned, "name: item4\n", "name: item4\n    k: v\n")},
    {{"the_same_size_otherwise"}, Replaced(kPlanned, "  - name: item6\n", "  -  name: item6\n")},
    {{"a_sequence_no_more"}, Replaced(kPlanned, "  - name: item2\n", "  x name: item2\n")},
};

class ChangedTextEvents : public ::testing::TestWithParam<ChangedText> {};

// The cut comes from kPlanned, but the events must be those of the changed text. Whether the parse
// got through in pieces is left open, since giving up on a plan that does not fit is a right
// answer too.
TEST_P(ChangedTextEvents, AreLibyamlsOwnForWhatIsRead) {
    for (size_t pieceBytes : {size_t{1}, size_t{60}, size_t{150}}) {
        for (unsigned workers : {1u, 3u}) {
            PieceCheck check = CheckPieces(GetParam().text, pieceBytes, workers, kPlanned);
            EXPECT_EQ(check.difference, "") << pieceBytes << " bytes, " << workers << " workers";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ChangedTextEvents, ::testing::ValuesIn(kChangedTexts), CaseName());

std::string ReadFile(const std::filesystem::path& path) {
    // Opened as binary so that line ends reach the parser unchanged. A file that cannot be opened
    // gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PieceEvents, AreLibyamlsOwnForEverySnapshotKept) {
    int through = 0;
    const std::filesystem::path root(TREESCAN_SOURCE_DIR);
    for (const char* dir : {"tests/fixtures", "samples"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / dir)) {
            if (entry.path().extension() != ".yaml")
                continue;
            std::string text = ReadFile(entry.path());
            // Small pieces, so that even short snapshots are cut.
            PieceCheck check = CheckPieces(text, 64, 2);
            EXPECT_EQ(check.difference, "") << entry.path();
            through += check.wentThrough ? 1 : 0;
        }
    }
    // A parse that gives up still has no difference, so without this count the test would pass
    // even if no file were parsed in pieces.
    EXPECT_GT(through, 20) << "the snapshots kept are parsed in pieces";
}

// Loaded in pieces as small as they come, with two workers, from the first byte on.
constexpr YamlThreads kInPieces{0, 1, 2};

// Loads the same text twice, once with the default settings and once in pieces, and compares
// objects, attributes and values in order.
TEST(LoadInPieces, GivesTheModelOfTheWholeText) {
    std::string text = ReadFile(std::filesystem::path(TREESCAN_SOURCE_DIR) /
                                "tests/fixtures/snapshots/model.yaml");
    SnapshotModel whole, inPieces;
    std::string error;
    ASSERT_TRUE(LoadSnapshot(text, "model.yaml", whole, error, YamlThreads{})) << error;
    ASSERT_TRUE(LoadSnapshot(text, "model.yaml", inPieces, error, kInPieces)) << error;
    // The sizes are asserted at each level because the loops below use one index for both models.
    ASSERT_EQ(inPieces.objects.size(), whole.objects.size());
    std::vector<Attribute> a, b;
    for (size_t i = 0; i < whole.objects.size(); ++i) {
        EXPECT_EQ(inPieces.objects[i].fullName, whole.objects[i].fullName);
        whole.LoadAttributes(i, a);
        inPieces.LoadAttributes(i, b);
        ASSERT_EQ(a.size(), b.size()) << whole.objects[i].fullName;
        for (size_t n = 0; n < a.size(); ++n) {
            EXPECT_EQ(a[n].name, b[n].name);
            ASSERT_EQ(a[n].values.size(), b[n].values.size()) << a[n].name;
            // Values are compared in encoded form, each under the syntax its own load gave it.
            for (size_t v = 0; v < a[n].values.size(); ++v)
                EXPECT_EQ(EncodeValue(a[n].syntax, a[n].values[v]),
                          EncodeValue(b[n].syntax, b[n].values[v]))
                    << a[n].name;
        }
    }
}

} // namespace
} // namespace treescan::client
