/*
 * Reads one attribute with four long values and passes them through TakeBufferValues to a
 * callback. The fixture creates the object, Take fills a request buffer, reads into a second one
 * and starts the walk, and TakeText copies each value into a Taken record that the test then
 * inspects. A nonzero result from the callback stops the walk and becomes the walk's own result.
 */
#include "tool/common/ds_buffers.h"

#include "support/tool/directory_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace treescan::testing {
namespace {

// Text values short and long, each given memory of its own size with its terminator.
const std::vector<std::string> kTexts = {std::string(510, 'a'), std::string(511, 'b'),
                                         std::string(512, 'c'), std::string(1200, 'd')};

struct Taken {
    std::vector<std::string> texts;
    std::vector<uint32_t> sizes;
    size_t stopAfter = 0; // 0: take every value
};

int16_t TakeText(const char* /*attrName*/, uint32_t /*valueIndex*/, uint32_t /*syntax*/,
                 void* value, uint32_t attrSize, void* target) {
    Taken* taken = static_cast<Taken*>(target);
    // The length search is bounded by attrSize, so it stays inside the value even without a
    // terminator. The text is copied, since the record is read after the buffers are gone.
    taken->texts.emplace_back(static_cast<const char*>(value),
                              strnlen(static_cast<const char*>(value), attrSize));
    taken->sizes.push_back(attrSize);
    // The value is stored before the stop is decided, so stopAfter 3 leaves three texts, the third
    // included.
    return taken->stopAfter != 0 && taken->texts.size() == taken->stopAfter ? 77 : 0;
}

class BufferValues : public DirectoryTest {
  protected:
    void SetUp() override {
        DirectoryTest::SetUp();
        std::string body = "objects:\n  - name: CN=Long\n    class: [Person, Top]\n"
                           "    attributes:\n      CN: Long\n      Description:\n";
        for (const std::string& text : kTexts)
            body += "        - " + text + "\n";
        Start(body);
    }

    // Reads the Description values of CN=Long and hands them to TakeText.
    int16_t Take(Taken* taken) {
        Buf_T* readBuf = nullptr;
        Buf_T* inBuf = nullptr;
        EXPECT_EQ(AllocBufPair(nullptr, "readBuf", &readBuf, "inBuf", &inBuf, nullptr), 0);
        EXPECT_EQ(DSInitBuf(context_, DSV_READ, inBuf), 0);
        EXPECT_EQ(DSPutAttrName(context_, inBuf, "Description"), 0);
        // This starting value asks DSRead for a new read instead of the continuation of an earlier
        // one.
        int32_t iterHandle = NO_MORE_ITERATIONS;
        EXPECT_EQ(DSRead(context_, "CN=Long", DS_ATTRIBUTE_VALUES, 0, inBuf, &iterHandle, readBuf),
                  0);
        int16_t ccode = TakeBufferValues(context_, readBuf, "Test", TakeText, taken);
        FreeBufPair(readBuf, inBuf);
        return ccode;
    }
};

TEST_F(BufferValues, EachValueArrivesWholeOnTheStackOrFromTheHeap) {
    Taken taken;
    ASSERT_EQ(Take(&taken), 0);
    EXPECT_EQ(taken.texts, kTexts);
    // Sizes count the terminator, so 510 characters arrive as 511. The first three lie side by
    // side around 512 and the last far beyond.
    EXPECT_EQ(taken.sizes, (std::vector<uint32_t>{511, 512, 513, 1201}));
}

TEST_F(BufferValues, ACodeFromTakeEndsTheWalk) {
    Taken taken;
    taken.stopAfter = 3;
    EXPECT_EQ(Take(&taken), 77);
    EXPECT_EQ(taken.texts.size(), 3u);
}

} // namespace
} // namespace treescan::testing
