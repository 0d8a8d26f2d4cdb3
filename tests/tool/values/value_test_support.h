// What the value display tests share: values in heap blocks of exactly their size (so that
// AddressSanitizer reports any read past a value's end) and a fixture that captures the report
// and the console.
#pragma once

#include "console/memory_screen.h"
#include "support/tool/report_capture.h"
#include "tool/report/omissions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace treescan::testing {

// Bytes in a block of exactly their count.
class ExactBytes {
  public:
    explicit ExactBytes(std::string_view bytes)
        : size_(bytes.size()), data_(new uint8_t[bytes.size()]) {
        std::transform(bytes.begin(), bytes.end(), data_.get(),
                       [](char c) { return static_cast<uint8_t>(c); });
    }
    ExactBytes(std::initializer_list<uint8_t> bytes)
        : size_(bytes.size()), data_(new uint8_t[bytes.size()]) {
        std::copy(bytes.begin(), bytes.end(), data_.get());
    }
    uint8_t* data() const { return data_.get(); }
    uint32_t size() const { return static_cast<uint32_t>(size_); }

  private:
    size_t size_;
    std::unique_ptr<uint8_t[]> data_;
};

// A text and its terminator in a block of exactly that size.
class ExactText {
  public:
    explicit ExactText(std::string_view text) : data_(new char[text.size() + 1]) {
        std::memcpy(data_.get(), text.data(), text.size());
        data_[text.size()] = '\0';
    }
    char* get() const { return data_.get(); }

  private:
    std::unique_ptr<char[]> data_;
};

// A record in a block of exactly its size.
template <typename T> std::unique_ptr<T> Exact(const T& record) {
    return std::make_unique<T>(record);
}

// Captures the report and the console while one test calls the display routines.
class ValueOutputTest : public ::testing::Test {
  protected:
    // What a display records as lacking starts and ends empty.
    ValueOutputTest() {
        console::UseMemoryScreen(&screen_);
        FreeOmissions();
    }
    ~ValueOutputTest() override {
        console::UseMemoryScreen(nullptr);
        FreeOmissions();
    }

    // What went into the report so far, with "\n" line ends.
    std::string Report() const { return report_.Text(); }
    // The same as the report file holds it, with CR LF line ends.
    std::string RawReport() const { return report_.Raw(); }
    // What went to the console so far.
    const std::string& Console() const { return screen_.Written(); }

  private:
    console::MemoryScreen screen_;
    ReportCapture report_;
};

inline std::string Blanks(size_t count) {
    return std::string(count, ' ');
}

// The common settings of a printer configuration whose common fields are all zero, as they
// follow the printer type's line.
inline const std::string kZeroPrinterCommon = "\n    current form: 0"
                                              "\n     buffer size: 0"
                                              "\n    service mode: Change forms as needed"
                                              "\n       poll time: 0"
                                              "\n     banner type: Text"
                                              "\n          length: 0"
                                              "\n     driver name: ";

} // namespace treescan::testing
