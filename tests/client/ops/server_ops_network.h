// A small network for the tests of the server operations: three organisations in their own
// partitions and three file servers.
//
//   [Root]                partition [Root]
//     O=Acme              partition root, audited
//       CN=FS1            File Server at IP 0A 00 00 01, connected (handle 1)
//       CN=FS2            File Server at IPX 00 00 00 02 00 00 00 00 00 02 04 51, not connected
//       CN=FS3            File Server at IP 0A 00 00 03, down (no entry under servers)
//       CN=Admin          User with a login script
//     O=Beta              partition root, not audited
//     O=Delta             partition root held only as subreferences
//     O=Gamma             in the [Root] partition
//       CN=Guest          User without a login script
//
// Replicas: FS1 [Root] (master), O=Beta and O=Delta (subreferences); FS2 [Root] (secondary),
// O=Beta (secondary), O=Acme (read-only). Volumes of FS1 and FS2 are given by each test.
#pragma once

#include "client/ops/directory_choice.h"
#include "client/ops/state/client_state.h"
#include "platform/client_sdk.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace treescan::testing {

inline constexpr std::string_view kNetworkSchema = R"(schema:
  base: none
  attributes:
    - {name: Object Class, syntax: 20}
    - {name: O, syntax: 3}
    - {name: CN, syntax: 3}
    - {name: Description, syntax: 3}
    - {name: Network Address, syntax: 12}
    - {name: Login Script, syntax: 21, flags: [Sv]}
  classes:
    - {name: Top, flags: [C], optional: [Object Class]}
    - name: Organization
      flags: [C, E]
      super: [Top]
      containment: [Top]
      naming: [O]
      optional: [O, Description, Login Script]
    - name: File Server
      flags: [E]
      super: [Top]
      containment: [Organization]
      naming: [CN]
      optional: [CN, Network Address, Description]
    - name: User
      flags: [E]
      super: [Top]
      containment: [Organization]
      naming: [CN]
      optional: [CN, Description, Login Script]
)";

inline constexpr std::string_view kNetworkObjects = R"(objects:
  - name: O=Acme
    class: [Organization, Top]
    partition_root: true
    audit: true
    children:
      - name: CN=FS1
        class: [File Server, Top]
        attributes:
          Network Address: [{type: 1, hex: "0A 00 00 01"}, {type: 1, hex: "0A 00 01 01"}]
      - name: CN=FS2
        class: [File Server, Top]
        attributes:
          Network Address: {type: 0, hex: "00 00 00 02 00 00 00 00 00 02 04 51"}
      - name: CN=FS3
        class: [File Server, Top]
        attributes:
          Network Address: {type: 1, hex: "0A 00 00 03"}
      - name: CN=Admin
        class: [User, Top]
        attributes:
          Login Script: "MAP F:=SYS:\r\nWRITE \"Hello\"\r\n"
  - name: O=Beta
    class: [Organization, Top]
    partition_root: true
  - name: O=Delta
    class: [Organization, Top]
    partition_root: true
  - name: O=Gamma
    class: [Organization, Top]
    children:
      - name: CN=Guest
        class: [User, Top]
)";

// The network with the given volume entries (YAML list items indented by 6 blanks, or empty)
// under FS1 and FS2, followed by extra top-level text such as a faults section.
inline std::string NetworkSnapshot(std::string_view fs1Volumes = "",
                                   std::string_view fs2Volumes = "", std::string_view extra = "") {
    std::string text;
    text += kNetworkSchema;
    text += kNetworkObjects;
    text += R"(servers:
  - name: CN=FS1.O=Acme
    connected: true
    partitions:
      - {root: "[Root]", type: 0}
      - {root: O=Beta, type: 3}
      - {root: O=Delta, type: 3}
)";
    text += fs1Volumes.empty() ? "" : "    volumes:\n";
    text += fs1Volumes;
    text += R"(  - name: CN=FS2.O=Acme
    partitions:
      - {root: "[Root]", type: 1}
      - {root: O=Beta, type: 1}
      - {root: O=Acme, type: 2}
)";
    text += fs2Volumes.empty() ? "" : "    volumes:\n";
    text += fs2Volumes;
    text += extra;
    return text;
}

// The network with only a faults section added (YAML list items indented by 2 blanks).
inline std::string NetworkWithFaults(std::string_view faults) {
    return NetworkSnapshot("", "", "faults:\n" + std::string(faults));
}

// Addresses of the network's file servers.
inline constexpr uint8_t kIp = 1;
inline constexpr uint8_t kIpx = 0;
inline constexpr std::array<uint8_t, 4> kFs1Address = {0x0A, 0x00, 0x00, 0x01};
inline constexpr std::array<uint8_t, 4> kFs1SecondAddress = {0x0A, 0x00, 0x01, 0x01};
inline constexpr std::array<uint8_t, 12> kFs2Address = {0x00, 0x00, 0x00, 0x02, 0x00, 0x00,
                                                        0x00, 0x00, 0x00, 0x02, 0x04, 0x51};
inline constexpr std::array<uint8_t, 4> kFs3Address = {0x0A, 0x00, 0x00, 0x03};

// The text with the first occurrence of from replaced; the test fails when there is none.
inline std::string ReplaceOnce(std::string text, std::string_view from, std::string_view to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Starts the client over a snapshot text; the test stops if the snapshot does not load.
inline void StartOrFail(const std::string& snapshot) {
    ASSERT_EQ(client::StartClient(snapshot, "test.yaml"), 0) << snapshot;
}

// A client started over the network, with a context made for each test.
class NetworkTest : public ::testing::Test {
  protected:
    // Starts the client over a snapshot text and makes a context in it.
    void Start(const std::string& snapshot) {
        StartOrFail(snapshot);
        context_ = DSCreateContext();
        ASSERT_NE(context_, static_cast<DSContextHandle>(ERR_CONTEXT_CREATION));
    }
    void SetUp() override { Start(NetworkSnapshot()); }

    DSContextHandle context_ = 0;
};

} // namespace treescan::testing
