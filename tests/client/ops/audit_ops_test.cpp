// Which server is asked about a container's auditing, and the status record it gives.
#include "client/ops/served_model.h"
#include "client/ops/server_ops_network.h"

#include "platform/client_sdk.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

using namespace treescan::client;
using namespace treescan::testing;

namespace {

// Object IDs in file order from [Root] = 0x01000001.
constexpr uint32_t kAcmeId = 0x01000002;
// IDs count up by one per object, so Beta is the seventh object of the snapshot (0x01000007 -
// 0x01000001 = 6 after [Root]). Adding or moving an object ahead of these in the file shifts the
// constants.
constexpr uint32_t kBetaId = 0x01000007;
constexpr uint32_t kGuestId = 0x0100000A;

class AuditTest : public NetworkTest {
  protected:
    // EXPECT is used because ASSERT can return only from a void function. After a failed call the
    // caller still gets a record, which starts out zeroed, so its own check runs too.
    NetContainerAuditStatus Stats(NetConnHandle conn, uint32_t id) {
        NetContainerAuditStatus status{};
        EXPECT_EQ(DSGetContainerAuditStats(conn, id, &status, sizeof status), 0);
        return status;
    }
};

TEST_F(AuditTest, AsksTheFirstServerHoldingMoreThanASubreference) {
    struct Case {
        const char* object;
        NetConnHandle conn; // FS1 holds handle 1; the first connection made to FS2 gets 2
        uint32_t id;
    };
    // The order of the rows matters: O=Acme makes the connection to FS2 and gets handle 2, and
    // O=Beta then has to come back with that same handle.
    for (const Case& c : {Case{"O=Acme", 2, kAcmeId},            // only FS2 holds it (read-only)
                          Case{"O=Beta", 2, kBetaId},            // FS1 holds a subreference
                          Case{"CN=Guest.O=Gamma", 1, kGuestId}, // [Root]: FS1 before FS2
                          Case{"[Root]", 1, 0x01000001}}) {
        SCOPED_TRACE(c.object);
        // Reset for each row, so that a handle or ID left by the row before cannot satisfy the
        // checks.
        NetConnHandle conn = 0;
        uint32_t id = 0;
        ASSERT_EQ(DSAuditGetObjectID(context_, c.object, &conn, &id), 0);
        EXPECT_EQ(conn, c.conn);
        EXPECT_EQ(id, c.id);
    }
    EXPECT_EQ(State().connections.size(), 2u); // the connection to FS2 was made once
}

TEST_F(AuditTest, ConnectionMadeForTheAuditIsKept) {
    NetConnHandle conn = 0;
    uint32_t id = 0;
    ASSERT_EQ(DSAuditGetObjectID(context_, "O=Acme", &conn, &id), 0);
    NetConnHandle found = 0;
    // The lookup by address makes no connection of its own, so finding the handle here shows that
    // the one made for the audit is still open.
    ASSERT_EQ(NetGetConnectionIDFromAddress(kIpx, kFs2Address.size(), kFs2Address.data(), &found),
              0);
    EXPECT_EQ(found, conn);
}

TEST_F(AuditTest, ExistingConnectionIsUsed) {
    NetConnHandle made = 0;
    // FS2 is connected by hand first. The audit call for O=Beta also chooses FS2 and must return
    // this handle; the total of two is the connection to FS1 plus this one.
    ASSERT_EQ(DSGetConnectionSlot(NET_CONNECTION_TYPE_NEW, kIpx, kFs2Address.size(),
                                  kFs2Address.data(), &made),
              0);
    NetConnHandle conn = 0;
    uint32_t id = 0;
    ASSERT_EQ(DSAuditGetObjectID(context_, "O=Beta", &conn, &id), 0);
    EXPECT_EQ(conn, made);
    EXPECT_EQ(State().connections.size(), 2u);
}

TEST_F(AuditTest, ObjectIdFailures) {
    // 55 is a marker that no successful call here would give. The rows point at these two
    // variables, so each failure is also checked for leaving both outputs alone, including the one
    // that is not null in the null-pointer rows.
    NetConnHandle conn = 55;
    uint32_t id = 55;
    struct Case {
        const char* what;
        DSContextHandle context;
        const char* object;
        NetConnHandle* conn;
        uint32_t* id;
        DSCCODE expected;
    };
    for (const Case& c : {
             Case{"only subreferences", context_, "O=Delta", &conn, &id, ERR_NO_REFERRALS},
             Case{"unknown object", context_, "O=Nowhere", &conn, &id, ERR_NO_SUCH_ENTRY},
             Case{"unknown context", context_ + 100, "O=Acme", &conn, &id, ERR_BAD_CONTEXT},
             Case{"null object", context_, nullptr, &conn, &id, ERR_NULL_POINTER},
             Case{"null connection", context_, "O=Acme", nullptr, &id, ERR_NULL_POINTER},
             Case{"null id", context_, "O=Acme", &conn, nullptr, ERR_NULL_POINTER},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DSAuditGetObjectID(c.context, c.object, c.conn, c.id), c.expected);
        EXPECT_EQ(conn, 55);
        EXPECT_EQ(id, 55u);
    }
    // Still just the connection to FS1: none of the failures, not even the one for an object that
    // exists, opened a connection on the way.
    EXPECT_EQ(State().connections.size(), 1u);
}

TEST_F(AuditTest, EnabledFlagFollowsTheContainersAuditSetting) {
    // Both containers are asked about over handle 1, which is FS1, although FS1 holds no replica
    // of O=Acme. The record depends on the object ID, and the connection only has to be a valid
    // one.
    EXPECT_EQ(Stats(1, kAcmeId).auditingEnabledFlag, 1);
    EXPECT_EQ(Stats(1, kBetaId).auditingEnabledFlag, 0);
}

TEST_F(AuditTest, StatsFailures) {
    NetContainerAuditStatus status{};
    EXPECT_EQ(DSGetContainerAuditStats(0, kAcmeId, &status, sizeof status), INVALID_CONNECTION);
    // Handle 2 is the next to be given out, but nothing in this test connects to FS2, so it is as
    // unknown as handle 0.
    EXPECT_EQ(DSGetContainerAuditStats(2, kAcmeId, &status, sizeof status), INVALID_CONNECTION);
    EXPECT_EQ(DSGetContainerAuditStats(1, kAcmeId, nullptr, sizeof status), ERR_NULL_POINTER);
    // Valid IDs run from 0x01000001 to 0x01000000 + objects. With ten objects the last would be
    // 0x0100000A, and 0x0100000B is the first one refused. The list below tries the value on each
    // side of that range as well as the two extremes.
    const size_t objects = ServedModel().objects.size();
    for (uint32_t id :
         {0u, 0x01000000u, static_cast<uint32_t>(0x01000001 + objects), 0xFFFFFFFFu}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(DSGetContainerAuditStats(1, id, &status, sizeof status), ERR_NO_SUCH_ENTRY);
    }
}

TEST_F(AuditTest, SmallerSizeFillsOnlyThatManyBytes) {
    // Raw bytes filled with 0xAB make each write visible. With a size of 8, bytes 0 to 7 may
    // change and the rest of the record must keep the fill.
    unsigned char record[sizeof(NetContainerAuditStatus)];
    std::memset(record, 0xAB, sizeof record);
    ASSERT_EQ(
        DSGetContainerAuditStats(1, kAcmeId, reinterpret_cast<NetContainerAuditStatus*>(record), 8),
        0);
    int32_t flag = 0;
    // Copied out by offset because the storage is a byte array. The check relies on the flag's
    // four bytes lying within the first eight.
    std::memcpy(&flag, record + offsetof(NetContainerAuditStatus, auditingEnabledFlag), 4);
    EXPECT_EQ(flag, 1);
    for (size_t i = 8; i < sizeof record; ++i)
        EXPECT_EQ(record[i], 0xAB) << "byte " << i;
}

TEST_F(AuditTest, FaultsNarrowedByServerAndObject) {
    // Each fault is limited in a different way: the first by the server that would be chosen, the
    // second by the object asked about. A call that matches the operation but not the limit must
    // work as usual.
    Start(NetworkWithFaults("  - {op: DSAuditGetObjectID, server: CN=FS2.O=Acme, code: -625}\n"
                            "  - {op: DSGetContainerAuditStats, object: O=Beta, code: -682}\n"));
    NetConnHandle conn = 0;
    uint32_t id = 0;
    EXPECT_EQ(DSAuditGetObjectID(context_, "O=Acme", &conn, &id), -625);
    EXPECT_EQ(State().connections.size(), 1u); // nothing else done: no connection made
    // The same operation for an object served by FS1 is not touched by the fault for FS2.
    ASSERT_EQ(DSAuditGetObjectID(context_, "O=Gamma", &conn, &id), 0);
    EXPECT_EQ(conn, 1);
    NetContainerAuditStatus status{};
    // The call passes an ID while the fault gives a name, so the ID has to be turned back into its
    // object before the two can be compared. O=Acme over the same connection then succeeds.
    EXPECT_EQ(DSGetContainerAuditStats(1, kBetaId, &status, sizeof status), -682);
    EXPECT_EQ(DSGetContainerAuditStats(1, kAcmeId, &status, sizeof status), 0);
}

} // namespace
