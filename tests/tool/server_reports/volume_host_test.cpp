/*
 * Checks the steps that lead from a volume object to a connection with its server.
 * GetPhysicalVolume reads the host server and the physical volume name, GetServerAddress reads
 * that server's address, and EstablishServerConnection turns the address into a connection handle.
 * The first two print a failure on the screen and return its code, while the last returns the code
 * and prints nothing. In the snapshot FS1 is connected from the start and FS2 is not, which
 * decides whether a test finds a connection or has to obtain one.
 */
#include "server_reports_fixture.h"
#include "volume_snapshot.h"

#include "support/named_case.h"
#include "tool/server_reports/volume_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace treescan::testing {
namespace {

using VolumeHostTest = ServerReportsTest;

struct HostNamesCase : NamedCase {
    const char* volume;
    const char* hostServer;
    const char* hostResource;
};

class HostNamesTest : public ServerReportsTest,
                      public ::testing::WithParamInterface<HostNamesCase> {};

TEST_P(HostNamesTest, ReadsTheHostServerAndThePhysicalVolumeName) {
    Start(VolumeSnapshot());
    // Both buffers have the 256 bytes that the function reckons with, and start empty so that a
    // value left unwritten shows up in the comparison.
    char hostServer[256] = "";
    char hostResource[256] = "";

    EXPECT_EQ(GetPhysicalVolume(context_, GetParam().volume, hostServer, hostResource), 0);

    EXPECT_STREQ(hostServer, GetParam().hostServer);
    EXPECT_STREQ(hostResource, GetParam().hostResource);
    EXPECT_EQ(Screen(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, HostNamesTest,
    ::testing::Values(HostNamesCase{"OneHost", "CN=FS1_SYS.O=Acme", "CN=FS1.O=Acme", "SYS"},
                      // Only the first value of a host attribute is taken.
                      HostNamesCase{"TwoHosts", "CN=TWO_HOSTS.O=Acme", "CN=FS2.O=Acme", "VOL2"}),
    CaseName());

TEST_F(VolumeHostTest, MatchesTheAttributeNamesWithoutRegardToCase) {
    std::string schema(kServerSchema);
    // Each name stands twice in kServerSchema, in the attribute list and among the optional
    // attributes of Volume. This pass changes the first place. The new names are as long as the
    // old ones, 11 and 18 characters, and differ only in case.
    schema.replace(schema.find("Host Server"), 11, "HOST server");
    schema.replace(schema.find("Host Resource Name"), 18, "host RESOURCE name");
    // The search heeds case, so it no longer finds the place already changed and reaches the list
    // of the Volume class. Definition and use have to be spelled alike. If a name stood only once
    // in the schema, find would return npos and replace would throw.
    schema.replace(schema.find("Host Server"), 11, "HOST server");
    schema.replace(schema.find("Host Resource Name"), 18, "host RESOURCE name");
    Start(R"(objects:
  - name: O=Acme
    class: [Organization, Top]
    children:
      - {name: CN=FS1, class: [File Server, Top]}
      - name: CN=FS1_SYS
        class: [Volume, Top]
        attributes: {HOST server: CN=FS1.O=Acme, host RESOURCE name: SYS}
)",
          schema);
    char hostServer[256] = "";
    char hostResource[256] = "";

    EXPECT_EQ(GetPhysicalVolume(context_, "CN=FS1_SYS.O=Acme", hostServer, hostResource), 0);

    EXPECT_STREQ(hostServer, "CN=FS1.O=Acme");
    EXPECT_STREQ(hostResource, "SYS");
}

// The edge lies between 255 and 256: 255 characters and the terminator fill the buffer exactly,
// and one more is refused with ERR_DN_TOO_LONG. The case of 600 is far beyond the edge.
struct HostNameLengthCase : NamedCase {
    size_t length;
    int16_t result;
    const char* screen;
};

class HostNameLengthTest : public ServerReportsTest,
                           public ::testing::WithParamInterface<HostNameLengthCase> {};

// A name that does not fit the 256-byte buffer with its terminator is refused, not cut.
TEST_P(HostNameLengthTest, TakesANameThatFitsAndRefusesALongerOne) {
    const std::string name(GetParam().length, 'V');
    Start(R"(objects:
  - name: O=Acme
    class: [Organization, Top]
    children:
      - {name: CN=FS1, class: [File Server, Top]}
      - name: CN=LONG
        class: [Volume, Top]
        attributes: {Host Server: CN=FS1.O=Acme, Host Resource Name: )" +
          name + "}\n");
    char hostServer[256] = "";
    char hostResource[256] = "";

    EXPECT_EQ(GetPhysicalVolume(context_, "CN=LONG.O=Acme", hostServer, hostResource),
              GetParam().result);

    EXPECT_EQ(Screen(), GetParam().screen);
    // After a refusal the buffer still holds the empty string it began with, so no part of the
    // long name was left in it.
    EXPECT_EQ(std::string(hostResource), GetParam().result == 0 ? name : "");
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, HostNameLengthTest,
    ::testing::Values(
        HostNameLengthCase{"NameOf255Characters", 255, 0, ""},
        HostNameLengthCase{"NameOf256Characters", 256, ERR_DN_TOO_LONG, "\nDSERR: DN too long."},
        HostNameLengthCase{"NameOf600Characters", 600, ERR_DN_TOO_LONG, "\nDSERR: DN too long."}),
    CaseName());

TEST_F(VolumeHostTest, AFailingReadIsPrintedAndReturned) {
    Start(VolumeSnapshot("faults: [{op: DSRead, object: CN=FS1_SYS.O=Acme, code: -672}]\n"));
    char hostServer[256] = "";
    char hostResource[256] = "";

    EXPECT_EQ(GetPhysicalVolume(context_, "CN=FS1_SYS.O=Acme", hostServer, hostResource), -672);

    EXPECT_EQ(Screen(), "\nDSERR: No access.");
    // The read failed before a value arrived, so the caller's buffer is as it was.
    EXPECT_STREQ(hostServer, "");
}

// One failing call and the number of buffers to be given back by then. The read works with two: if
// the first DSAllocBuf fails there is nothing to free, if the second fails there is one, and from
// DSInitBuf onwards there are two.
struct ReadFailureCase : NamedCase {
    const char* fault;
    uint32_t buffersFreed;
};

class ReadFailureTest : public ServerReportsTest,
                        public ::testing::WithParamInterface<ReadFailureCase> {};

// Every failing call of the read ends it with its code, printed once; the buffers obtained are
// given back (counted by a DSFreeBuf fault that never fires) and no value's memory is kept.
TEST_P(ReadFailureTest, GivesBackWhatItObtained) {
    // The fault under test is entry 0 and the counter for DSFreeBuf is entry 1, the index read
    // below.
    Start(VolumeSnapshot(std::string("faults:\n  - ") + GetParam().fault +
                         "\n  - {op: DSFreeBuf, call: 99, code: -1}\n"));
    char hostServer[256] = "";
    char hostResource[256] = "";

    EXPECT_EQ(GetPhysicalVolume(context_, "CN=FS1_SYS.O=Acme", hostServer, hostResource), -1);

    EXPECT_EQ(Screen(), "\nDSERR: Insufficient space.");
    EXPECT_EQ(FaultCalls(1), GetParam().buffersFreed);
}

// The cases follow the read from its buffers through the request to the answer. Where call 2 is
// given, the same call has succeeded once before: the second attribute name is refused after the
// first was put in, and the second value fails after the first was read.
INSTANTIATE_TEST_SUITE_P(
    Calls, ReadFailureTest,
    ::testing::Values(ReadFailureCase{"ResultBuffer", "{op: DSAllocBuf, call: 1, code: -1}", 0},
                      ReadFailureCase{"RequestBuffer", "{op: DSAllocBuf, call: 2, code: -1}", 1},
                      ReadFailureCase{"InitBuf", "{op: DSInitBuf, code: -1}", 2},
                      ReadFailureCase{"PutAttrName", "{op: DSPutAttrName, call: 2, code: -1}", 2},
                      ReadFailureCase{"AttrCount", "{op: DSGetAttrCount, code: -1}", 2},
                      ReadFailureCase{"AttrName", "{op: DSGetAttrName, code: -1}", 2},
                      ReadFailureCase{"ValueSize", "{op: DSComputeAttrValSize, code: -1}", 2},
                      ReadFailureCase{"Value", "{op: DSGetAttrVal, call: 2, code: -1}", 2}),
    CaseName());

TEST_F(VolumeHostTest, ReadsTheServerAddressIntoStorageThatOutlivesTheRead) {
    Start(VolumeSnapshot());
    // The type starts at 99, so the 0 expected below must have been written by the call.
    Net_Address_T serverAddress = {99, 0, nullptr};

    EXPECT_EQ(GetServerAddress(context_, "CN=FS2.O=Acme", &serverAddress), 0);

    EXPECT_EQ(serverAddress.addressType, 0u);
    // Must stop the test if it fails, since the comparison below reads 12 bytes through the
    // pointer.
    ASSERT_EQ(serverAddress.addressLength, 12u);
    const std::vector<uint8_t> expected = {0, 0, 0, 2, 0, 0, 0, 0, 0, 1, 0x04, 0x51};
    EXPECT_EQ(std::vector<uint8_t>(serverAddress.address, serverAddress.address + 12), expected);
    EXPECT_EQ(Screen(), "");
}

TEST_F(VolumeHostTest, AFailingAddressReadIsPrintedAndReturned) {
    Start(VolumeSnapshot("faults: [{op: DSRead, object: CN=FS2.O=Acme, code: -625}]\n"));
    Net_Address_T serverAddress = {0, 0, nullptr};

    EXPECT_EQ(GetServerAddress(context_, "CN=FS2.O=Acme", &serverAddress), -625);

    EXPECT_EQ(Screen(), "\nDSERR: Transport failure.");
    EXPECT_EQ(serverAddress.addressLength, 0u);
}

class ConnectionTest : public ServerReportsTest {
  protected:
    // Returning the struct copies the pointer and not the bytes, which works because
    // GetServerAddress puts them in storage that outlives the read. The check is an EXPECT because
    // an ASSERT can stand only in a function that returns void.
    Net_Address_T AddressOf(const char* server) {
        Net_Address_T address = {0, 0, nullptr};
        EXPECT_EQ(GetServerAddress(context_, server, &address), 0);
        return address;
    }
};

TEST_F(ConnectionTest, UsesTheConnectionTheWorkstationHolds) {
    Start(VolumeSnapshot("faults: [{op: DSGetConnectionSlot, code: -1}]\n"));
    // Taken as a base before the call, so the test does not depend on how many connections the
    // snapshot begins with.
    const size_t open = OpenConnections();
    NetConnHandle handle = 0;

    EXPECT_EQ(EstablishServerConnection(AddressOf("CN=FS1.O=Acme"), &handle), 0);

    EXPECT_EQ(OpenConnections(), open);
    // The fault would have made a request for a new connection fail; 0 matches show that there was
    // none.
    EXPECT_EQ(FaultCalls(0), 0u);
    EXPECT_EQ(Screen(), "");
}

TEST_F(ConnectionTest, ObtainsAConnectionOnceAndThenFindsIt) {
    Start(VolumeSnapshot());
    const size_t open = OpenConnections();
    NetConnHandle first = 0;
    NetConnHandle second = 0;

    EXPECT_EQ(EstablishServerConnection(AddressOf("CN=FS2.O=Acme"), &first), 0);
    EXPECT_EQ(EstablishServerConnection(AddressOf("CN=FS2.O=Acme"), &second), 0);

    // Two calls add a single connection, and the equal handles show that the second call found the
    // one obtained by the first.
    EXPECT_EQ(OpenConnections(), open + 1);
    EXPECT_EQ(first, second);
}

TEST_F(ConnectionTest, ALookupFailureOtherThanNoConnectionComesBackUnchanged) {
    Start(VolumeSnapshot("faults:\n"
                         "  - {op: NetGetConnectionIDFromAddress, code: -30711}\n"
                         "  - {op: DSGetConnectionSlot, code: -1}\n"));
    NetConnHandle handle = 0;

    // Only the answer that there is no connection leads to a request for one. With other lookup
    // errors that request would hide the real cause, so the code is handed back and
    // DSGetConnectionSlot is not called.
    EXPECT_EQ(EstablishServerConnection(AddressOf("CN=FS2.O=Acme"), &handle), -30711);

    EXPECT_EQ(FaultCalls(1), 0u);
    EXPECT_EQ(Screen(), "");
}

TEST_F(ConnectionTest, AFailingNewConnectionComesBackUnchanged) {
    Start(VolumeSnapshot("faults: [{op: DSGetConnectionSlot, code: -30712}]\n"));
    NetConnHandle handle = 0;

    // FS2 is not connected, so the lookup finds nothing and the request for a connection is made;
    // its code is the one that comes back.
    EXPECT_EQ(EstablishServerConnection(AddressOf("CN=FS2.O=Acme"), &handle), -30712);
    EXPECT_EQ(Screen(), "");
}

// An empty address (a server object without "Network Address") reaches no server.
TEST_F(ConnectionTest, AnEmptyAddressGetsNoConnection) {
    Start(VolumeSnapshot());
    const size_t open = OpenConnections();
    NetConnHandle handle = 0;

    EXPECT_EQ(EstablishServerConnection(Net_Address_T{0, 0, nullptr}, &handle),
              NO_CONNECTION_TO_SERVER);

    EXPECT_EQ(OpenConnections(), open);
    EXPECT_EQ(Screen(), "");
}

} // namespace
} // namespace treescan::testing
