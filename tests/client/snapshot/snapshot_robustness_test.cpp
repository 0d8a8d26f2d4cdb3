// Broken input of every kind must give one error line and never crash, hang or read past a
// buffer (these run under AddressSanitizer too): every prefix of a valid snapshot, and
// mutations of a larger one.
#include "client/snapshot/snapshot_loader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace treescan::client {
namespace {

// Touches each section the loader reads, with a value for each declared attribute. Keep it short:
// the prefix test loads it once per byte, so total work grows at least with the square of its
// length.
const char kSmall[] =
    "tree: T\n"
    "schema:\n"
    "  base: none\n"
    "  attributes:\n"
    "    - {name: Object Class, syntax: 20}\n"
    "    - {name: Ref, syntax: 1, flags: [Sv]}\n"
    "    - {name: Map, syntax: 9}\n"
    "    - {name: Seen, syntax: 19}\n"
    "    - {name: Lines, syntax: 18}\n"
    "    - {name: Rights, syntax: 17}\n"
    "  classes:\n"
    "    - {name: Top, flags: [C, E], optional: [Ref, Map, Seen, Lines, Rights]}\n"
    "objects:\n"
    "  - name: O=A\n"
    "    class: [Top]\n"
    "    modified: 1994-01-25T09:30:00Z\n"
    "    attributes:\n"
    "      Ref: O=B\n"
    "      Map: {hex: \"00 FF\"}\n"
    "      Seen: {time: 12, event: 1}\n"
    "      Lines: [[a, b], [\"c\"]]\n"
    "      Rights: {protected: \"[Entry Rights]\", subject: O=A, privileges: 1}\n"
    "    children:\n"
    "      - {name: CN=x, class: [Top]}\n"
    "  - {name: O=B, class: [Top], partition_root: true}\n"
    "faults:\n"
    "  - {op: DSRead, object: O=A, code: 0x8801}\n";

// A failure is one line "source:line:column: message".
bool IsOneErrorLine(const std::string& error) {
    // Must equal the source name that the tests pass to LoadSnapshot, plus a colon.
    const std::string prefix = "robust.yaml:";
    if (error.rfind(prefix, 0) != 0 || error.find('\n') != std::string::npos)
        return false;
    size_t at = prefix.size();
    // Reads the line number, then the column. For "robust.yaml:3:7: bad", at goes from 12 to 14 to
    // 16, which is the space before the message.
    for (int number = 0; number < 2; ++number) {
        size_t digits = at;
        // The cast matters because isdigit is undefined for negative char values, which bytes such
        // as 0xff become where char is signed.
        while (digits < error.size() && std::isdigit(static_cast<unsigned char>(error[digits])))
            ++digits;
        if (digits == at || digits >= error.size() || error[digits] != ':')
            return false;
        at = digits + 1;
    }
    // The size test comes first so that error[at] is in range, and it also demands at least one
    // character of message after the space.
    return error.size() > at + 1 && error[at] == ' ';
}

// Uses EXPECT rather than ASSERT, so a loop goes on after a bad message and reports each failing
// input, labelled by what.
void ExpectOneErrorLine(const std::string& error, const std::string& what) {
    EXPECT_TRUE(IsOneErrorLine(error)) << what << ": " << error;
}

TEST(SnapshotRobustness, SmallSnapshotLoads) {
    SnapshotModel directory;
    std::string error;
    ASSERT_TRUE(LoadSnapshot(kSmall, "robust.yaml", directory, error)) << error;
    // "[Root]" is not in the text yet must resolve, and the nested child is found by its full
    // name, CN=x.O=A.
    for (const char* name : {"[Root]", "O=A", "CN=x.O=A", "O=B"})
        EXPECT_NE(directory.Resolve(name), NO_OBJECT) << name;
}

TEST(SnapshotRobustness, EveryPrefixLoadsOrGivesOneErrorLine) {
    const std::string text = kSmall;
    // Starts with the empty input and stops one byte short of the whole text, which the test above
    // already loads.
    for (size_t length = 0; length < text.size(); ++length) {
        SnapshotModel directory;
        std::string error;
        // A prefix may end at a point where the snapshot is complete; otherwise it fails.
        if (!LoadSnapshot(std::string_view(text).substr(0, length), "robust.yaml", directory,
                          error))
            ExpectOneErrorLine(error, "prefix of " + std::to_string(length));
    }
}

std::string ReadModelFixture() {
    // Binary mode keeps the bytes as stored. If the file can't be opened the result is an empty
    // string, which the caller checks for.
    std::ifstream in(std::string(TREESCAN_SOURCE_DIR) + "/tests/fixtures/snapshots/model.yaml",
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SnapshotRobustness, MutatedSnapshotsLoadOrGiveOneErrorLine) {
    const std::string original = ReadModelFixture();
    // Also keeps the first modulo by text.size() from dividing by zero.
    ASSERT_FALSE(original.empty());
    // YAML punctuation, whitespace, a NUL and bytes that break UTF-8. It is a plain array without
    // a terminator, so sizeof is exactly the number of choices.
    static const char kBytes[] = {':', '[', ']', '{', '}', '-',  '\n', '"',    '\'',   '&', '*',
                                  '!', '#', '0', 'x', ' ', '\t', '\0', '\xff', '\xc3', '|'};
    // A fixed seed repeats the same draws on each run. Rounds share the generator, so reproducing
    // a late round means running the earlier ones too.
    uint32_t seed = 12345;
    auto next = [&seed] {
        // Unsigned overflow wraps by definition. The low bits of such a generator repeat quickly,
        // the lowest just alternating, so the shift drops them before callers take a small modulo.
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int round = 0; round < 600; ++round) {
        std::string text = original;
        // One to three edits, each applied to the result of the one before.
        for (int edits = 1 + next() % 3; edits > 0; --edits) {
            size_t at = next() % text.size();
            switch (next() % 3) {
            case 0:
                text[at] = kBytes[next() % sizeof kBytes];
                break;
            case 1:
                // Removes one to eight bytes; erase stops at the end of the text if fewer remain.
                text.erase(at, 1 + next() % 8);
                break;
            default:
                // Duplicates up to 40 bytes from elsewhere in the text; substr returns a copy, so
                // inserting into the same string is fine.
                text.insert(at, text.substr(next() % text.size(), 1 + next() % 40));
                break;
            }
            // An erase can remove everything, and the next edit needs a nonzero size for its
            // modulo.
            if (text.empty())
                text = "x";
        }
        SnapshotModel directory;
        std::string error;
        if (!LoadSnapshot(text, "robust.yaml", directory, error))
            ExpectOneErrorLine(error, "mutation " + std::to_string(round));
    }
}

} // namespace
} // namespace treescan::client
