// Buffers: obtaining and freeing them, request preparation, and the bounds-checked reading of
// their bytes.
#include "client/core/buffer.h"
#include "client/core/value_codec.h"
#include "client/ops/directory_ops_fixture.h"

#include <array>
#include <vector>

namespace treescan::testing {
namespace {

// The pointer is passed by value, so buf still holds the old address after the first free. The
// second free therefore presents a stale handle, which has a different code from a null one.
TEST_F(DirectoryOpsTest, AllocAndFreeCodes) {
    Buf_T* buf = nullptr;
    EXPECT_EQ(DSAllocBuf(0, &buf), ERR_BUFFER_ZERO_LENGTH);
    EXPECT_EQ(DSAllocBuf(DEFAULT_MESSAGE_LEN, nullptr), ERR_NULL_POINTER);
    ASSERT_EQ(DSAllocBuf(DEFAULT_MESSAGE_LEN, &buf), 0);
    ASSERT_EQ(DSFreeBuf(buf), 0);
    EXPECT_EQ(DSFreeBuf(buf), ERR_INVALID_HANDLE);
    EXPECT_EQ(DSFreeBuf(nullptr), ERR_NULL_POINTER);
}

TEST_F(DirectoryOpsTest, FreedBufferIsRefusedByEveryUse) {
    Start("objects: [{name: O=Acme, class: [Organization]}]\n");
    Buf_T* buf = nullptr;
    // Obtained directly and not through NewBuf, whose buffers the fixture gives back after the
    // test; this one is freed here as part of the test.
    ASSERT_EQ(DSAllocBuf(DEFAULT_MESSAGE_LEN, &buf), 0);
    ASSERT_EQ(DSFreeBuf(buf), 0);
    int32_t iter = NO_MORE_ITERATIONS;
    uint32_t count = 0;
    // The three calls stand for the three uses of a buffer: preparing a request, receiving a reply
    // and reading a reply. Each has to recognise the stale handle itself.
    EXPECT_EQ(DSInitBuf(context, DSV_READ, buf), ERR_INVALID_HANDLE);
    EXPECT_EQ(DSList(context, "O=Acme", &iter, buf), ERR_INVALID_HANDLE);
    EXPECT_EQ(DSGetObjectCount(context, buf, &count), ERR_INVALID_HANDLE);
}

TEST_F(DirectoryOpsTest, RequestPreparation) {
    Start("objects: []\n");
    Buf_T* buf = NewBuf(32);
    EXPECT_EQ(DSPutAttrName(context, buf, "CN"), ERR_BAD_VERB); // not prepared
    EXPECT_EQ(DSInitBuf(context, 99, buf), ERR_BAD_VERB);
    EXPECT_EQ(DSInitBuf(context + 1, DSV_READ, buf), ERR_BAD_CONTEXT);
    // A buffer can be prepared again without being freed. The last pass leaves it ready for a
    // class definition request, which is the state the names below are added to.
    for (uint32_t operation : {DSV_READ, DSV_READ_ATTR_DEF, DSV_READ_CLASS_DEF})
        EXPECT_EQ(DSInitBuf(context, operation, buf), 0);
    EXPECT_EQ(DSPutAttrName(context, buf, nullptr), ERR_NULL_POINTER);
    EXPECT_EQ(DSPutAttrName(context, buf, "Surname"), 0); // 12 header + 11
    // The name would need 4 bytes of length and 11 letters: 23 + 15 = 38, over the 32 available.
    // The refused name must take no space, or the next one (23 + 6 = 29) would not come out as it
    // does.
    EXPECT_EQ(DSPutAttrName(context, buf, "Description"), ERR_BUFFER_FULL);
    EXPECT_EQ(DSPutAttrName(context, buf, "CN"), 0); // still fits: 29 of 32
    // Preparing for a search filter succeeds, but that kind of request takes no plain attribute
    // names, so the put is refused for its verb and not for lack of space.
    EXPECT_EQ(DSInitBuf(context, DSV_SEARCH_FILTER, buf), 0);
    EXPECT_EQ(DSPutAttrName(context, buf, "CN"), ERR_BAD_VERB);
    // Eight bytes cannot hold even the 12-byte header, so preparation itself fails.
    EXPECT_EQ(DSInitBuf(context, DSV_READ, NewBuf(8)), ERR_INSUFFICIENT_BUFFER);
}

TEST(DirOpsByteReaderTest, TruncatedBytesFailWithoutMoving) {
    client::ByteWriter writer(100);
    ASSERT_TRUE(writer.PutU32(7));
    ASSERT_TRUE(writer.PutText("abcdef"));
    std::vector<uint8_t> bytes(writer.View().begin(), writer.View().end());
    // Starts at 4 so that the leading number is always whole. The cuts then fall in the text's
    // length and in its letters, and in each case the reader must stay at 4, just after the
    // number.
    for (size_t cut = 4; cut < bytes.size(); ++cut) {
        client::ByteReader reader(std::span<const uint8_t>(bytes.data(), cut));
        ASSERT_EQ(reader.U32(), 7u);
        EXPECT_FALSE(reader.Text()) << cut;
        EXPECT_EQ(reader.Pos(), 4u);
    }
    // A length that claims more than the bytes hold.
    std::vector<uint8_t> lying = {0xFF, 0xFF, 0xFF, 0x7F, 'a'};
    // Read low byte first, the length is 0x7FFFFFFF, or 2147483647, with a single byte after it.
    // The length has to be checked against what is left before it is used.
    client::ByteReader reader(lying);
    EXPECT_FALSE(reader.Bytes());
}

TEST(DirOpsByteReaderTest, WordRunsAreTakenWholeOrNotAtAll) {
    client::ByteWriter writer(100);
    for (uint32_t word : {1u, 2u, 3u, 4u})
        ASSERT_TRUE(writer.PutU32(word));
    std::vector<uint8_t> bytes(writer.View().begin(), writer.View().end());
    // Four words make 16 bytes, and the last pass is the only one with all of them. A cut of 12
    // holds three complete words, yet nothing is delivered and the position stays 0.
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        client::ByteReader reader(std::span<const uint8_t>(bytes.data(), cut));
        using Words = std::array<uint32_t, 4>;
        // The nines show a partial write: had the reader stored words before finding the run too
        // short, some of them would be 1, 2 or 3.
        Words words = {9, 9, 9, 9};
        bool whole = cut == bytes.size();
        EXPECT_EQ(reader.U32s(words), whole) << cut;
        EXPECT_EQ(reader.Pos(), whole ? bytes.size() : 0u) << cut;
        EXPECT_EQ(words, (whole ? Words{1, 2, 3, 4} : Words{9, 9, 9, 9})) << cut;
    }
}

TEST(DirOpsByteReaderTest, TruncatedValueEncodingsDecodeToNothing) {
    client::Value value =
        client::ReplicaPointerValue{"CN=FS1", 1, 2, {{1, {10, 0, 0, 1}}, {0, {1, 2}}}};
    std::vector<uint8_t> bytes = client::EncodeValue(SYN_REPLICA_POINTER, value);
    // Starts at 0, so empty input is covered too. Some cuts leave one address complete and the
    // other missing; such a value is refused as a whole, and the reader goes back to where it
    // began.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        client::ByteReader reader(std::span<const uint8_t>(bytes.data(), cut));
        EXPECT_FALSE(client::DecodeValue(reader)) << cut;
        EXPECT_EQ(reader.Pos(), 0u);
    }
    client::ByteReader whole(bytes);
    auto decoded = client::DecodeValue(whole);
    ASSERT_TRUE(decoded);
    // Decoding must use exactly the bytes that encoding wrote, or a value stored after this one
    // would be read from the wrong place.
    EXPECT_TRUE(whole.AtEnd());
    // Both addresses survive although they differ in length, four bytes and two.
    EXPECT_EQ(std::get<client::ReplicaPointerValue>(*decoded).addresses.size(), 2u);
    std::vector<uint8_t> badIndex = {0xEE, 0, 0, 0};
    client::ByteReader bad(badIndex);
    EXPECT_FALSE(client::DecodeValue(bad));
}

} // namespace
} // namespace treescan::testing
