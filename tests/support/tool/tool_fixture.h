// A client started from an inline snapshot with the context the run sets up, the report
// captured into a report file and the console drawn on an in-memory screen, for tests that
// call the tool's functions directly.
#pragma once

#include "console/memory_screen.h"
#include "platform/client_sdk.h"
#include "support/tool/client_hooks.h"
#include "support/tool/report_capture.h"
#include "tool/report/run_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

namespace treescan::testing {

class ToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", "EST5EDT", 1);
        tzset();
        ResetRunSettings();
        console::UseMemoryScreen(&screen_);
        capture_ = std::make_unique<ReportCapture>();
    }

    void TearDown() override {
        capture_.reset();
        console::UseMemoryScreen(nullptr);
        ResetRunSettings();
    }

    // Starts the client over schema followed by body, and sets up the context as the run does.
    void StartWithSchema(std::string_view schema, std::string_view body) {
        std::string text(schema);
        text += body;
        ASSERT_EQ(StartClientOver(text, "t.yaml"), 0) << text;
        context_ = DSCreateContext();
        ASSERT_EQ(DSSetContext(context_, DCK_NAME_CONTEXT, "[Root]"), 0);
        uint32_t flags = 0;
        ASSERT_EQ(DSGetContext(context_, DCK_FLAGS, &flags), 0);
        flags &= ~(DCV_DEREF_ALIASES | DCV_TYPELESS_NAMES);
        ASSERT_EQ(DSSetContext(context_, DCK_FLAGS, &flags), 0);
    }

    std::string Report() const { return capture_->Text(); }
    std::string RawReport() const { return capture_->Raw(); }
    std::string Screen() const { return screen_.Written(); }
    const console::MemoryScreen& MemoryScreen() const { return screen_; }

    DSContextHandle context_ = 0;

  private:
    console::MemoryScreen screen_;
    std::unique_ptr<ReportCapture> capture_;
};

} // namespace treescan::testing
