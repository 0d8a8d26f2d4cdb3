// Finding the workstation's connection to an address, and obtaining new ones.
#include "client/ops/server_ops_network.h"

#include "platform/client_sdk.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

using namespace treescan::client;
using namespace treescan::testing;

namespace {

// Taking a span keeps the length and the pointer passed to the client in step. The result goes
// straight to conn, which may be null to test that case.
DSCCODE Lookup(uint8_t type, std::span<const uint8_t> address, NetConnHandle* conn) {
    return NetGetConnectionIDFromAddress(type, static_cast<uint32_t>(address.size()),
                                         address.data(), conn);
}

// Always asks for a new connection; tests of other connection types call DSGetConnectionSlot
// directly.
DSCCODE NewSlot(uint8_t type, std::span<const uint8_t> address, NetConnHandle* conn) {
    return DSGetConnectionSlot(NET_CONNECTION_TYPE_NEW, type, static_cast<uint32_t>(address.size()),
                               address.data(), conn);
}

// Every test begins with the client started over the same network, where FS1 alone is connected,
// with handle 1.
class ConnectionTest : public ::testing::Test {
  protected:
    void SetUp() override { StartOrFail(NetworkSnapshot()); }
};

TEST_F(ConnectionTest, ConnectedServerIsFoundAtItsFirstAddress) {
    NetConnHandle conn = 0;
    ASSERT_EQ(Lookup(kIp, kFs1Address, &conn), 0);
    EXPECT_EQ(conn, 1);
}

TEST_F(ConnectionTest, NoConnectionThere) {
    const std::vector<uint8_t> unknown = {0x0A, 0x00, 0x00, 0x63};
    const std::vector<uint8_t> shorter(kFs1Address.begin(), kFs1Address.begin() + 3);
    struct Case {
        const char* what;
        uint8_t type;
        std::span<const uint8_t> address;
    };
    // A lookup needs the transport type and the full address of a connected server to agree. FS1's
    // second address therefore finds nothing although FS1 is connected, and neither do the first 3
    // of its 4 bytes.
    for (const Case& c : {Case{"nobody answers", kIp, unknown},
                          Case{"a server's second address", kIp, kFs1SecondAddress},
                          Case{"same bytes, other transport", kIpx, kFs1Address},
                          Case{"a prefix of an address", kIp, shorter},
                          Case{"up, not connected", kIpx, kFs2Address},
                          Case{"down", kIp, kFs3Address}, Case{"empty address", kIp, {}}}) {
        SCOPED_TRACE(c.what);
        // 77 is no handle in this network, so finding it unchanged shows that a failed lookup does
        // not write to the result.
        NetConnHandle conn = 77;
        EXPECT_EQ(Lookup(c.type, c.address, &conn), INVALID_CONNECTION);
        EXPECT_EQ(conn, 77);
    }
}

TEST_F(ConnectionTest, NewConnectionIsFoundByTheNextLookup) {
    NetConnHandle made = 0;
    ASSERT_EQ(NewSlot(kIpx, kFs2Address, &made), 0);
    EXPECT_EQ(made, 2); // the next handle after the workstation's connection to FS1
    NetConnHandle found = 0;
    ASSERT_EQ(Lookup(kIpx, kFs2Address, &found), 0);
    EXPECT_EQ(found, made);
    // Making the second connection must not disturb the first.
    ASSERT_EQ(Lookup(kIp, kFs1Address, &found), 0);
    EXPECT_EQ(found, 1);
}

TEST_F(ConnectionTest, SlotsThatCannotBeHad) {
    const std::vector<uint8_t> unknown = {0x0A, 0x00, 0x00, 0x63};
    struct Case {
        const char* what;
        uint8_t connType;
        uint8_t type;
        std::span<const uint8_t> address;
        DSCCODE expected;
    };
    // FS3 is known from the directory but down, which gives a transport failure, while an address
    // that belongs to no server gives NO_CONNECTION_TO_SERVER. The last two cases use FS2, which
    // can be connected to, so only the connection type can cause the refusal.
    for (const Case& c : {Case{"server down", 4, kIp, kFs3Address, ERR_TRANSPORT_FAILURE},
                          Case{"no server there", 4, kIp, unknown, NO_CONNECTION_TO_SERVER},
                          Case{"connection type 0", 0, kIpx, kFs2Address, INVALID_PARAMETER},
                          Case{"connection type 3", 3, kIpx, kFs2Address, INVALID_PARAMETER}}) {
        SCOPED_TRACE(c.what);
        NetConnHandle conn = 77;
        EXPECT_EQ(DSGetConnectionSlot(c.connType, c.type, static_cast<uint32_t>(c.address.size()),
                                      c.address.data(), &conn),
                  c.expected);
        EXPECT_EQ(conn, 77);
    }
    // No failed attempt may leave a connection behind; the one counted is FS1's.
    EXPECT_EQ(State().connections.size(), 1u);
}

TEST_F(ConnectionTest, NullArguments) {
    EXPECT_EQ(Lookup(kIp, kFs1Address, nullptr), ERR_NULL_POINTER);
    EXPECT_EQ(NewSlot(kIpx, kFs2Address, nullptr), ERR_NULL_POINTER);
    NetConnHandle conn = 0;
    EXPECT_EQ(NetGetConnectionIDFromAddress(kIp, 4, nullptr, &conn), ERR_NULL_POINTER);
    EXPECT_EQ(DSGetConnectionSlot(4, kIp, 4, nullptr, &conn), ERR_NULL_POINTER);
}

TEST(ConnectionFaults, NarrowedByTheServerAtTheAddress) {
    // The caller passes only an address, yet the faults name a server, so the client has to find
    // the server at that address first. The lower-case name shows that names in faults match in
    // any case.
    StartOrFail(NetworkWithFaults(
        "  - {op: NetGetConnectionIDFromAddress, server: cn=fs1.o=acme, code: -625}\n"
        "  - {op: DSGetConnectionSlot, server: CN=FS3.O=Acme, code: -634}\n"));
    NetConnHandle conn = 0;
    EXPECT_EQ(Lookup(kIp, kFs1Address, &conn), -625);
    // FS2 is not named by either fault and gets the ordinary results, here and in the last call.
    EXPECT_EQ(Lookup(kIpx, kFs2Address, &conn), INVALID_CONNECTION);
    EXPECT_EQ(NewSlot(kIp, kFs3Address, &conn), -634); // the server down still carries its name
    EXPECT_EQ(NewSlot(kIpx, kFs2Address, &conn), 0);
}

} // namespace
