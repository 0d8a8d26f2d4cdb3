// The tool fixture over the schema of the server reports, with a file-server list to hand.
#pragma once

#include "support/tool/client_hooks.h"
#include "support/tool/tool_fixture.h"
#include "tool/report/run_settings.h"

#include <cstdio>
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

class ServerReportsTest : public ToolTest {
  protected:
    void Start(std::string_view body, std::string_view schema = kServerSchema) {
        StartWithSchema(schema, body);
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

    // How often the fault at index (file order) has matched a call.
    static uint32_t FaultCalls(size_t index) {
        const std::vector<uint32_t> calls = FaultCallCounts();
        return index < calls.size() ? calls[index] : 0;
    }

    std::vector<Server_List_T> servers_;
};

} // namespace treescan::testing
