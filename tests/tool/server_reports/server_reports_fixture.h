// A client started from an inline snapshot, a context set up as the run sets it, the report
// captured into a file and the console drawn on an in-memory screen.
#pragma once

#include "client/client_state.h"
#include "console/memory_screen.h"
#include "platform/client_sdk.h"
#include "support/report_capture.h"
#include "tool/app/run_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::testing {

// The schema that every server-report snapshot starts from: just what the reports read.
inline constexpr std::string_view kServerSchema = R"(schema:
  base: none
  attributes:
    - {name: Object Class, syntax: 20}
    - {name: O, syntax: 3}
    - {name: OU, syntax: 3}
    - {name: CN, syntax: 3}
    - {name: Network Address, syntax: 12}
    - {name: Host Server, syntax: 1}
    - {name: Host Resource Name, syntax: 3}
  classes:
    - {name: Top, flags: [Nr], mandatory: [Object Class]}
    - {name: Organization, flags: [C, E], super: [Top], naming: [O], mandatory: [O]}
    - {name: Organizational Unit, flags: [C, E], super: [Top], naming: [OU], mandatory: [OU]}
    - name: File Server
      flags: [E]
      super: [Top]
      naming: [CN]
      mandatory: [CN]
      optional: [Network Address]
    - name: Volume
      flags: [E]
      super: [Top]
      naming: [CN]
      mandatory: [CN]
      optional: [Host Server, Host Resource Name]
)";

class ServerReportsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", "EST5EDT", 1);
        tzset();
        console::UseMemoryScreen(&screen_);
        capture_ = std::make_unique<ReportCapture>();
    }

    void TearDown() override {
        capture_.reset();
        console::UseMemoryScreen(nullptr);
        firstServer = serverList = nullptr;
    }

    // Starts the client over schema followed by body, and sets up the context.
    void Start(std::string_view body, std::string_view schema = kServerSchema) {
        std::string text(schema);
        text += body;
        ASSERT_EQ(client::StartClient(text, "t.yaml"), 0) << text;
        context_ = DSCreateContext();
        ASSERT_EQ(DSSetContext(context_, DCK_NAME_CONTEXT, "[Root]"), 0);
        uint32_t flags = 0;
        ASSERT_EQ(DSGetContext(context_, DCK_FLAGS, &flags), 0);
        flags &= ~(DCV_DEREF_ALIASES | DCV_TYPELESS_NAMES);
        ASSERT_EQ(DSSetContext(context_, DCK_FLAGS, &flags), 0);
    }

    // Makes the file-server list of the names given, in that order.
    void UseServerList(const std::vector<std::string>& names) {
        servers_.assign(names.size(), Server_List_T{});
        for (size_t i = 0; i < names.size(); ++i) {
            std::snprintf(servers_[i].name, sizeof servers_[i].name, "%s", names[i].c_str());
            servers_[i].next = i + 1 < names.size() ? &servers_[i + 1] : nullptr;
        }
        firstServer = servers_.empty() ? nullptr : &servers_[0];
        serverList = nullptr;
    }

    std::string Report() const { return capture_->Text(); }
    std::string Screen() const { return screen_.Written(); }

    // How often the fault at index (file order) has matched a call.
    static uint32_t FaultCalls(size_t index) {
        const std::vector<uint32_t>& calls = client::State().faultCalls;
        return index < calls.size() ? calls[index] : 0;
    }

    DSContextHandle context_ = 0;
    std::vector<Server_List_T> servers_;

  private:
    console::MemoryScreen screen_;
    std::unique_ptr<ReportCapture> capture_;
};

} // namespace treescan::testing
