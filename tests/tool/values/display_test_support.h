// Values for DisplayAttribute tests, each part in a heap block of exactly its size, and the
// fixture that calls it.
#pragma once

#include "tool/values/attribute_display.h"
#include "value_test_support.h"

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string_view>
#include <vector>

namespace treescan::testing {

// A value record and every block it points into.
struct HeldValue {
    // Each shared_ptr<void> remembers how to delete the type it was made from. Copies of a
    // HeldValue share the blocks, so ptr stays valid while one copy lives.
    std::vector<std::shared_ptr<void>> blocks;
    // Hold, Text and Bytes don't set this; the caller chooses which block is the value.
    void* ptr = nullptr;

    // The copy is shallow: pointers inside the record should lead to blocks of this same
    // HeldValue. Growing the vector doesn't move the blocks, so returned pointers stay good.
    template <typename T> T* Hold(const T& record) {
        T* block = new T(record);
        blocks.emplace_back(block);
        return block;
    }
    char* Text(std::string_view text) {
        auto block = std::make_shared<ExactText>(text);
        blocks.push_back(block);
        return block->get();
    }
    uint8_t* Bytes(std::string_view bytes) {
        auto block = std::make_shared<ExactBytes>(bytes);
        blocks.push_back(block);
        return block->data();
    }
};

template <typename T> HeldValue RecordValue(const T& record) {
    HeldValue value;
    value.ptr = value.Hold(record);
    return value;
}

inline HeldValue TextValue(std::string_view text) {
    HeldValue value;
    value.ptr = value.Text(text);
    return value;
}

inline HeldValue OctetValue(std::string_view bytes) {
    HeldValue value;
    Octet_String_T record{static_cast<uint32_t>(bytes.size()), value.Bytes(bytes)};
    value.ptr = value.Hold(record);
    return value;
}

class DisplayAttributeTest : public ValueOutputTest {
  protected:
    // Fixes the local time zone, replacing one already set, so that expected times don't depend on
    // the machine. tzset makes the C library take up the change.
    DisplayAttributeTest() {
        setenv("TZ", "EST5EDT", 1);
        tzset();
    }

    int16_t Display(uint32_t syntax, const HeldValue& value, std::string_view attrName,
                    uint32_t attrFlags, int16_t count = 0) {
        ExactText name(attrName);
        return DisplayAttribute(0, count, syntax, value.ptr, "CN=Test.O=Acme", name.get(),
                                attrFlags);
    }
};

constexpr uint32_t kSingle = DS_SINGLE_VALUED_ATTR;
constexpr uint32_t kMulti = 0;

} // namespace treescan::testing
