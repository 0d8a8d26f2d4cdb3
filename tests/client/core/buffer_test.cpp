// Contents written into a buffer in its own spare storage: a buffer holds what it held until
// new contents are finished, however often it is filled.
#include "client/core/buffer.h"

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
    // The writer collects the new contents apart from what buf shows, so a caller that drops it
    // leaves buf unchanged.
    auto writer = StartContent(buf, content, 0);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->PutText(text));
    // Only this step makes the text visible in buf. The count of 1 goes into the header and has to
    // agree with the one text put.
    FinishContent(buf, *writer, 1);
}

// The first entry of buf, a text.
std::string_view FirstText(const Buf_T& buf) {
    // Entries begin straight after the header. The reader keeps its own position, so looking at
    // the text does not move buf's cursor.
    ByteReader reader(buf.bytes, kHeaderBytes);
    return reader.Text().value_or("<none>");
}

TEST(BufferContentTest, EachFillReplacesTheLast) {
    Buf_T buf;
    buf.capacity = 256;
    for (std::string_view text : {"first", "second", "third", "fourth"}) {
        Fill(buf, BufferContent::Listing, text);
        auto header = ReadHeader(buf);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->content, BufferContent::Listing);
        EXPECT_EQ(header->count, 1u);
        EXPECT_EQ(FirstText(buf), text);
        // The cursor starts over with each finished fill: four fills leave one entry to read, not
        // four.
        EXPECT_EQ(buf.cursor.entriesLeft, 1u);
    }
}

TEST(BufferContentTest, AnAbandonedFillLeavesWhatWasThere) {
    Buf_T buf;
    buf.capacity = 256;
    Fill(buf, BufferContent::Listing, "kept");
    Fill(buf, BufferContent::Listing, "held");
    {
        // The writer dies at the end of this scope without FinishContent. Both the kind and the
        // text differ from the finished fill, so a leak of either is noticed below.
        auto writer = StartContent(buf, BufferContent::ObjectRead, 0);
        ASSERT_TRUE(writer);
        ASSERT_TRUE(writer->PutText("abandoned"));
    }
    EXPECT_EQ(ReadHeader(buf)->content, BufferContent::Listing);
    EXPECT_EQ(FirstText(buf), "held");
    // A dropped writer must not stand in the way of the next complete fill.
    Fill(buf, BufferContent::ObjectRead, "after");
    EXPECT_EQ(FirstText(buf), "after");
}

TEST(BufferContentTest, AFreedBufferHoldsNothingForItsNextOwner) {
    Buf_T buf;
    buf.capacity = 256;
    Fill(buf, BufferContent::Listing, "one");
    Fill(buf, BufferContent::Listing, "two");
    ClearForReuse(buf);
    EXPECT_FALSE(ReadHeader(buf));
    // The capacity was 256 before the clearing. Now not even a header fits, until the next owner
    // sets a size of its own.
    EXPECT_FALSE(StartContent(buf, BufferContent::Listing, 0)) << "its size went with it";
    buf.capacity = 64;
    Fill(buf, BufferContent::Listing, "three");
    EXPECT_EQ(FirstText(buf), "three");
}

struct AppendCase : NamedCase {
    // The bound on the whole buffer, header included.
    uint32_t capacity;
    size_t fitting; // how many of the names fit
};

// Every name is "name" and its length word: 8 bytes after the 12 of the header.
constexpr size_t kNames = 1000;
// 12 + 3 * 8 = 36 bytes hold three names exactly. With 35, 23 bytes remain after the header, which
// is room for two names and 7 bytes that stay unused. The last case grows to 8012 bytes.
const AppendCase kAppends[] = {
    {{"exact_fit"}, 12 + 3 * 8, 3},
    {{"one_byte_short"}, 12 + 3 * 8 - 1, 2},
    {{"past_the_storage_first_reserved"}, 12 + kNames * 8, kNames},
};

class AppendTextEntryTest : public ::testing::TestWithParam<AppendCase> {};

TEST_P(AppendTextEntryTest, PutsNamesUntilOneDoesNotFitAndKeepsThemAll) {
    Buf_T buf;
    buf.capacity = GetParam().capacity;
    // An append needs a request header to be there already. This writes one with no entries, and
    // each name is then added to it in place, with no finishing step.
    ASSERT_TRUE(ResetContent(buf, BufferContent::NameRequest, DSV_READ));
    size_t fitting = GetParam().fitting;
    for (size_t i = 0; i < fitting; ++i)
        ASSERT_TRUE(AppendTextEntry(buf, "name")) << i;
    // The copy includes the header, so a refused name that still raised the count would be caught
    // as well as one that left some of its bytes behind.
    const std::vector<uint8_t> full = buf.bytes;
    EXPECT_FALSE(AppendTextEntry(buf, "name"));
    EXPECT_EQ(buf.bytes, full) << "a name that does not fit leaves the bytes as they were";
    auto header = ReadHeader(buf);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->content, BufferContent::NameRequest);
    EXPECT_EQ(header->detail, DSV_READ);
    EXPECT_EQ(header->count, fitting);
    // The cursor grows with the header's count, so the names can be read back without another
    // step.
    EXPECT_EQ(buf.cursor.entriesLeft, fitting);
    ByteReader reader(buf.bytes, kHeaderBytes);
    for (size_t i = 0; i < fitting; ++i)
        ASSERT_EQ(reader.Text(), "name") << i;
    // Nothing may follow the last name that fitted, not even the length word of the refused one.
    EXPECT_TRUE(reader.AtEnd());
}

INSTANTIATE_TEST_SUITE_P(Capacities, AppendTextEntryTest, ValuesIn(kAppends), CaseName());

TEST(BufferContentTest, NamesGoOnlyIntoARequestWhoseHeaderFits) {
    Buf_T buf;
    buf.capacity = 64;
    EXPECT_FALSE(AppendTextEntry(buf, "name")) << "a new buffer holds no header";
    buf.capacity = kHeaderBytes - 1;
    // At 11 bytes the 12-byte header does not fit, and the refusal must leave no partial header to
    // be read.
    EXPECT_FALSE(ResetContent(buf, BufferContent::NameRequest, DSV_READ));
    EXPECT_FALSE(ReadHeader(buf));
    buf.capacity = kHeaderBytes;
    ASSERT_TRUE(ResetContent(buf, BufferContent::NameRequest, DSV_READ));
    // An empty name still needs its 4-byte length word, 16 bytes in all, while the capacity is 12.
    EXPECT_FALSE(AppendTextEntry(buf, "")) << "not even an empty name fits beside the header";
    EXPECT_EQ(ReadHeader(buf)->count, 0u);
}

struct TextListCase : NamedCase {
    // Counts all bytes of the writer, also the one put before the list.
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
    ASSERT_TRUE(writer.PutRaw(std::vector<uint8_t>{7}));
    EXPECT_EQ(writer.PutTextList(texts), GetParam().fits);
    if (!GetParam().fits) {
        // With limit 17 the list fails only at its last text, after the count and "ab" had room.
        // The size must still go back to 1.
        EXPECT_EQ(writer.Size(), 1u) << "a list that does not fit leaves nothing";
        return;
    }
    // Starts at 1 to pass over the byte that was put before the list.
    ByteReader reader(writer.View(), 1);
    EXPECT_EQ(reader.U32(), 2u);
    EXPECT_EQ(reader.Text(), "ab");
    EXPECT_EQ(reader.Text(), "cde");
    EXPECT_TRUE(reader.AtEnd());
}

INSTANTIATE_TEST_SUITE_P(Limits, TextListTest, ValuesIn(kTextLists), CaseName());

} // namespace
} // namespace treescan::client
