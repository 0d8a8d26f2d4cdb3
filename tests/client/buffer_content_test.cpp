// Contents written into a buffer in its own spare storage: a buffer holds what it held until
// new contents are finished, however often it is filled.
#include "client/buffer.h"

#include <gtest/gtest.h>

#include <string_view>

namespace treescan::client {
namespace {

// Fills buf with one text entry under content.
void Fill(Buf_T& buf, BufferContent content, std::string_view text) {
    auto writer = StartContent(buf, content, 0);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->PutText(text));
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
    for (std::string_view text : {"first", "second", "third", "fourth"}) {
        Fill(buf, BufferContent::Listing, text);
        auto header = ReadHeader(buf);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->content, BufferContent::Listing);
        EXPECT_EQ(header->count, 1u);
        EXPECT_EQ(FirstText(buf), text);
        EXPECT_EQ(buf.cursor.entriesLeft, 1u);
    }
}

TEST(BufferContentTest, AnAbandonedFillLeavesWhatWasThere) {
    Buf_T buf;
    buf.capacity = 256;
    Fill(buf, BufferContent::Listing, "kept");
    Fill(buf, BufferContent::Listing, "held");
    {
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
    EXPECT_FALSE(ReadHeader(buf));
    EXPECT_FALSE(StartContent(buf, BufferContent::Listing, 0)) << "its size went with it";
    buf.capacity = 64;
    Fill(buf, BufferContent::Listing, "three");
    EXPECT_EQ(FirstText(buf), "three");
}

} // namespace
} // namespace treescan::client
