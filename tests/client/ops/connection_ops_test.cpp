// Finding the workstation's connection to an address, and obtaining new ones.
#include "client/ops/server_ops_network.h"
#include "support/named_case.h"

#include "platform/client_sdk.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

using namespace treescan::client;
using namespace treescan::testing;

namespace {

// Takes a span so that the tests can pass fixed arrays and vectors alike; the length given to the
// call always comes from the same span as the bytes.
DSCCODE Lookup(uint8_t type, std::span<const uint8_t> address, NetConnHandle* conn) {
    return NetGetConnectionIDFromAddress(type, static_cast<uint32_t>(address.size()),
                                         address.data(), conn);
}

// Fixed to the connection type for new connections. Tests of other types call DSGetConnectionSlot
// themselves.
DSCCODE NewSlot(uint8_t type, std::span<const uint8_t> address, NetConnHandle* conn) {
    return DSGetConnectionSlot(NET_CONNECTION_TYPE_NEW, type, static_cast<uint32_t>(address.size()),
                               address.data(), conn);
}

class ConnectionTest : public ::testing::Test {
  protected:
    // A fresh client for each test brings the handles back to their start: FS1 has 1 and the next
    // connection gets 2. The numbers written in the tests depend on this.
    void SetUp() override { StartOrFail(NetworkSnapshot()); }
};

TEST_F(ConnectionTest, ConnectedServerIsFoundAtItsFirstAddress) {
    NetConnHandle conn = 0;
    ASSERT_EQ(Lookup(kIp, kFs1Address, &conn), 0);
    EXPECT_EQ(conn, 1);
}

// Four bytes like FS1's address 0A 00 00 01, differing in the last one. It must stay defined above
// the tables, which copy it while they are being initialised, in order of definition.
const std::vector<uint8_t> kUnknownAddress = {0x0A, 0x00, 0x00, 0x63};

// Copies the bytes into a vector, so a case owns its address and the tables can hold addresses of
// different lengths.
std::vector<uint8_t> BytesOf(std::span<const uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

// The base class is initialised first, which is why the name in each row has braces of its own.
struct NoConnectionCase : NamedCase {
    uint8_t type = 0;
    std::vector<uint8_t> address;
};

// Transport type and the whole address must both match, and just the first address of a server
// counts. The row for FS2 also shows that looking up a server that is up does not connect to it.
const NoConnectionCase kNoConnection[] = {
    {{"nobody answers"}, kIp, kUnknownAddress},
    {{"a server's second address"}, kIp, BytesOf(kFs1SecondAddress)},
    {{"same bytes, other transport"}, kIpx, BytesOf(kFs1Address)},
    {{"a prefix of an address"}, kIp, BytesOf(std::span(kFs1Address).first(3))},
    {{"up, not connected"}, kIpx, BytesOf(kFs2Address)},
    {{"down"}, kIp, BytesOf(kFs3Address)},
    {{"empty address"}, kIp, {}},
};

class NoConnectionTest : public ConnectionTest,
                         public ::testing::WithParamInterface<NoConnectionCase> {};

TEST_P(NoConnectionTest, IsAnInvalidConnectionAndLeavesTheHandle) {
    NetConnHandle conn = 77;
    // For the empty address the vector's data() may be null, with a length of 0. That still has to
    // count as an address nobody has, whereas a null pointer with length 4 is ERR_NULL_POINTER
    // (see NullArguments).
    EXPECT_EQ(Lookup(GetParam().type, GetParam().address, &conn), INVALID_CONNECTION);
    EXPECT_EQ(conn, 77);
}

INSTANTIATE_TEST_SUITE_P(Addresses, NoConnectionTest, ::testing::ValuesIn(kNoConnection),
                         CaseName());

TEST_F(ConnectionTest, NewConnectionIsFoundByTheNextLookup) {
    NetConnHandle made = 0;
    ASSERT_EQ(NewSlot(kIpx, kFs2Address, &made), 0);
    EXPECT_EQ(made, 2); // the next handle after the workstation's connection to FS1
    NetConnHandle found = 0;
    ASSERT_EQ(Lookup(kIpx, kFs2Address, &found), 0);
    EXPECT_EQ(found, made);
    // Adding the second connection must not renumber or hide the first.
    ASSERT_EQ(Lookup(kIp, kFs1Address, &found), 0);
    EXPECT_EQ(found, 1);
}

struct RefusedSlotCase : NamedCase {
    uint8_t connType = 0;
    uint8_t type = 0;
    std::vector<uint8_t> address;
    DSCCODE expected = 0;
};

// The first two rows tell a known server that is down from an address that belongs to none. The
// last two use FS2, which can be connected, so the connection type alone is what gets them
// refused.
const RefusedSlotCase kRefusedSlots[] = {
    {{"server down"}, 4, kIp, BytesOf(kFs3Address), ERR_TRANSPORT_FAILURE},
    {{"no server there"}, 4, kIp, kUnknownAddress, NO_CONNECTION_TO_SERVER},
    {{"connection type 0"}, 0, kIpx, BytesOf(kFs2Address), INVALID_PARAMETER},
    {{"connection type 3"}, 3, kIpx, BytesOf(kFs2Address), INVALID_PARAMETER},
};

class RefusedSlotTest : public ConnectionTest,
                        public ::testing::WithParamInterface<RefusedSlotCase> {};

TEST_P(RefusedSlotTest, GivesItsCodeAndMakesNoConnection) {
    const RefusedSlotCase& c = GetParam();
    // A marker value: a refused call must not write a handle.
    NetConnHandle conn = 77;
    EXPECT_EQ(DSGetConnectionSlot(c.connType, c.type, static_cast<uint32_t>(c.address.size()),
                                  c.address.data(), &conn),
              c.expected);
    EXPECT_EQ(conn, 77);
    EXPECT_EQ(State().connections.size(), 1u); // only the workstation's connection to FS1
}

INSTANTIATE_TEST_SUITE_P(Slots, RefusedSlotTest, ::testing::ValuesIn(kRefusedSlots), CaseName());

TEST_F(ConnectionTest, NullArguments) {
    // The address is FS1's, which would be found, so the missing output pointer is the one thing
    // wrong. The same holds for FS2 in the next call.
    EXPECT_EQ(Lookup(kIp, kFs1Address, nullptr), ERR_NULL_POINTER);
    EXPECT_EQ(NewSlot(kIpx, kFs2Address, nullptr), ERR_NULL_POINTER);
    NetConnHandle conn = 0;
    EXPECT_EQ(NetGetConnectionIDFromAddress(kIp, 4, nullptr, &conn), ERR_NULL_POINTER);
    EXPECT_EQ(DSGetConnectionSlot(4, kIp, 4, nullptr, &conn), ERR_NULL_POINTER);
}

TEST(ConnectionFaults, NarrowedByTheServerAtTheAddress) {
    // The first fault spells the server's name in lower case and must still match CN=FS1.O=Acme.
    StartOrFail(NetworkWithFaults(
        "  - {op: NetGetConnectionIDFromAddress, server: cn=fs1.o=acme, code: -625}\n"
        "  - {op: DSGetConnectionSlot, server: CN=FS3.O=Acme, code: -634}\n"));
    NetConnHandle conn = 0;
    EXPECT_EQ(Lookup(kIp, kFs1Address, &conn), -625);
    // FS2 does not match the fault, so the lookup gives its ordinary answer for a server that is
    // not connected.
    EXPECT_EQ(Lookup(kIpx, kFs2Address, &conn), INVALID_CONNECTION);
    // The fault's code takes the place of ERR_TRANSPORT_FAILURE, which RefusedSlotTest gets for
    // this same address.
    EXPECT_EQ(NewSlot(kIp, kFs3Address, &conn), -634); // the server down still carries its name
    EXPECT_EQ(NewSlot(kIpx, kFs2Address, &conn), 0);
}

} // namespace
