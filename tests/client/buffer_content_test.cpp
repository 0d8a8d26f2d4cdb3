// Contents written into a buffer in its own spare storage: a buffer holds what it held until
// new contents are finished, however often it is filled.
#include "client/buffer.h"

#include "support/named_case.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace treescan::client {
namespace {

using ::testing::ValuesIn;
using treescan::testing::CaseName;
using treescan::testing::NamedCase;

// Fills buf with one text entry under content.
void Fill(Buf_T& buf, BufferContent content, std::string_view text) {
    auto writer = StartContent(buf, content, 0);
    // A failed ASSERT ends only this helper, not the test that called it, so the test's own checks
    // still run on whatever buf then holds.
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->PutText(text));
    // Until this call buf reads as it did before. The 1 is the entry count the header will report,
    // so it must match the single text put above.
    FinishContent(buf, *writer, 1);
}

// The first entry of buf, a text.
std::string_view FirstText(const Buf_T& buf) {
    ByteReader reader(buf.bytes, kHeaderBytes);
    return reader.Text().value_or("<none>");
}

TEST(BufferContentTest, EachFillReplacesTheLast) {
    Buf_T buf;
    buf.capacity = 256;
    // The texts alternate between 5 and 6 characters, so "third" has to replace the longer
    // "second" without leaving a trace of it.
    for (std::string_view text : {"first", "second", "third", "fourth"}) {
        Fill(buf, BufferContent::Listing, text);
        auto header = ReadHeader(buf);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->content, BufferContent::Listing);
        EXPECT_EQ(header->count, 1u);
        EXPECT_EQ(FirstText(buf), text);
        // Finishing a fill also sets the read cursor to the new entries. FirstText uses a reader
        // of its own, so it takes nothing from this count.
        EXPECT_EQ(buf.cursor.entriesLeft, 1u);
    }
}

TEST(BufferContentTest, AnAbandonedFillLeavesWhatWasThere) {
    Buf_T buf;
    buf.capacity = 256;
    Fill(buf, BufferContent::Listing, "kept");
    // With two finished fills, the abandoned one below must bring back neither "kept" nor its own
    // text.
    Fill(buf, BufferContent::Listing, "held");
    {
        // Leaving this scope without FinishContent is what abandons the fill. It uses another
        // content kind so that a header changed too early would show.
        auto writer = StartContent(buf, BufferContent::ObjectRead, 0);
        ASSERT_TRUE(writer);
        ASSERT_TRUE(writer->PutText("abandoned"));
    }
    EXPECT_EQ(ReadHeader(buf)->content, BufferContent::Listing);
    EXPECT_EQ(FirstText(buf), "held");
    Fill(buf, BufferContent::ObjectRead, "after");
    EXPECT_EQ(FirstText(buf), "after");
}

TEST(BufferContentTest, AFreedBufferHoldsNothingForItsNextOwner) {
    Buf_T buf;
    buf.capacity = 256;
    Fill(buf, BufferContent::Listing, "one");
    Fill(buf, BufferContent::Listing, "two");
    ClearForReuse(buf);
    // Clearing drops the capacity along with the contents, so no new fill can start until the next
    // owner sets a size.
    EXPECT_FALSE(ReadHeader(buf));
    EXPECT_FALSE(StartContent(buf, BufferContent::Listing, 0)) << "its size went with it";
    buf.capacity = 64;
    Fill(buf, BufferContent::Listing, "three");
    EXPECT_EQ(FirstText(buf), "three");
}

struct TextListCase : NamedCase {
    size_t limit;
    bool fits;
};

// The list {"ab", "cde"} takes 4 + (4 + 2) + (4 + 3) = 17 bytes after the 1 already written.
const TextListCase kTextLists[] = {
    {{"room_to_spare"}, 64, true},
    {{"exactly_full"}, 18, true},
    {{"one_byte_short"}, 17, false},
    {{"only_the_count_fits"}, 5, false},
};

class TextListTest : public ::testing::TestWithParam<TextListCase> {};

TEST_P(TextListTest, PutsTheWholeListOrNothing) {
    const std::vector<std::string> texts = {"ab", "cde"};
    ByteWriter writer(GetParam().limit);
    // This byte stands before the list, so a refused list must take the writer back to size 1 and
    // not to empty.
    ASSERT_TRUE(writer.PutRaw(std::vector<uint8_t>{7}));
    EXPECT_EQ(writer.PutTextList(texts), GetParam().fits);
    if (!GetParam().fits) {
        // At limit 5 the byte and the list's 4-byte count fit but "ab" does not, so a count
        // already written has to be withdrawn too.
        EXPECT_EQ(writer.Size(), 1u) << "a list that does not fit leaves nothing";
        return;
    }
    ByteReader reader(writer.View(), 1);
    EXPECT_EQ(reader.U32(), 2u);
    EXPECT_EQ(reader.Text(), "ab");
    EXPECT_EQ(reader.Text(), "cde");
    EXPECT_TRUE(reader.AtEnd());
}

INSTANTIATE_TEST_SUITE_P(Limits, TextListTest, ValuesIn(kTextLists), CaseName());

} // namespace
} // namespace treescan::client
