// Injected faults on every server operation: the N-th matching call fails with the fault's
// code and does nothing else, and a fault narrowed to a server fires only for that server.
#include "client/ops/server_ops_network.h"
#include "support/named_case.h"

#include "platform/client_sdk.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

using namespace treescan::client;
using namespace treescan::testing;

namespace {

// The narrowing test writes this number as text in its faults, so both places must change
// together.
constexpr DSCCODE kFaultCode = -641;
constexpr NetConnHandle kFs1 = 1; // the workstation's connection to FS1

// One operation under test. The call runs up to three times on the same network, so it has to
// succeed again after an earlier run and after a failed one.
struct OpCase : NamedCase {
    bool carriesServer;                           // the call carries FS1 as its server
    std::function<DSCCODE(DSContextHandle)> call; // succeeds when no fault fires
};

// DSCreateContext returns a handle or a negative error code in one value. A fault of -641
// therefore arrives as a handle below 0 and is passed on as the code, while a real handle becomes
// 0, the success the tests expect.
DSCCODE CreateContext(DSContextHandle) {
    auto handle = static_cast<int32_t>(DSCreateContext());
    return handle < 0 ? static_cast<DSCCODE>(handle) : 0;
}

const std::vector<OpCase>& Operations() {
    // Built on first use inside the function, so the list is ready whenever the test suite is
    // registered, whatever the order of static initialisation.
    static const std::vector<OpCase> operations = {
        {"NetInitUnicodeTables", false,
         [](DSContextHandle) {
             // The code is kept before the tables are freed, since the result of the second call
             // must not hide a fault on the first.
             DSCCODE ccode = NetInitUnicodeTables(1, 437);
             NetFreeUnicodeTables();
             return ccode;
         }},
        {"NetFreeUnicodeTables", false, [](DSContextHandle) { return NetFreeUnicodeTables(); }},
        {"DSCreateContext", false, CreateContext},
        {"DSFreeContext", false, [](DSContextHandle) { return DSFreeContext(DSCreateContext()); }},
        {"DSGetContext", false,
         [](DSContextHandle context) {
             uint32_t flags;
             return DSGetContext(context, DCK_FLAGS, &flags);
         }},
        {"DSSetContext", false,
         [](DSContextHandle context) {
             uint32_t flags = 0;
             return DSSetContext(context, DCK_FLAGS, &flags);
         }},
        {"DSOpenStream", false,
         [](DSContextHandle context) {
             int fd = -1;
             DSCCODE ccode =
                 DSOpenStream(context, "CN=Admin.O=Acme", "Login Script", DS_READ_STREAM, &fd);
             // A fired fault leaves fd at -1 and there is nothing to close. A successful call
             // hands over an open descriptor, which would leak on each run without this.
             if (fd >= 0)
                 close(fd);
             return ccode;
         }},
        {"DSAuditGetObjectID", true,
         [](DSContextHandle context) {
             NetConnHandle conn;
             uint32_t id;
             // No server is passed in; the case expects the fault to match FS1 all the same.
             return DSAuditGetObjectID(context, "O=Gamma", &conn, &id);
         }},
        {"DSGetContainerAuditStats", true,
         [](DSContextHandle) {
             NetContainerAuditStatus status;
             return DSGetContainerAuditStats(kFs1, 0x01000002, &status, sizeof status);
         }},
        {"NetGetConnectionIDFromAddress", true,
         [](DSContextHandle) {
             NetConnHandle conn;
             // The server is given by its address instead of a connection, and a fault narrowed by
             // name still has to match it.
             return NetGetConnectionIDFromAddress(kIp, 4, kFs1Address.data(), &conn);
         }},
        {"DSGetConnectionSlot", true,
         [](DSContextHandle) {
             NetConnHandle conn;
             return DSGetConnectionSlot(4, kIp, 4, kFs1Address.data(), &conn);
         }},
        {"NetGetVolumeNumber", true,
         [](DSContextHandle) {
             uint16_t number;
             return NetGetVolumeNumber(kFs1, "SYS", &number);
         }},
        {"NetGetVolumeSegmentList", true,
         [](DSContextHandle) {
             NetFSE_VOLUME_SEGMENT_LIST list;
             return NetGetVolumeSegmentList(kFs1, 0, &list);
         }},
        {"NetScanVolDiskRestrictions", true,
         [](DSContextHandle) {
             // Set to 0 on each run, so a repeated call begins the scan anew instead of going on
             // behind the last entry.
             uint32_t sequence = 0;
             NetVolumeRestrictions restrictions;
             return NetScanVolDiskRestrictions(kFs1, 0, &sequence, &restrictions);
         }},
        {"NetGetVolumeInfoWithNumber", true,
         [](DSContextHandle) {
             char name[255];
             // Room for the six numbers the call returns; only its return code matters here.
             uint16_t n[6];
             return NetGetVolumeInfoWithNumber(kFs1, 0, name, &n[0], &n[1], &n[2], &n[3], &n[4],
                                               &n[5]);
         }},
        {"NetGetVolumeInfoByLevel", true,
         [](DSContextHandle) {
             NetFSE_VOLUME_INFO_BY_LEVEL info;
             return NetGetVolumeInfoByLevel(kFs1, 0, 2, &info);
         }},
    };
    return operations;
}

// Starts the network with one fault and gives a context made without DSCreateContext, so that
// a fault on that operation counts only the calls under test.
DSContextHandle StartWithFault(const std::string& fault) {
    // The fault is a single YAML mapping and becomes the one item of the faults list.
    StartOrFail(
        NetworkSnapshot("      - {name: SYS, number: 0}\n", "", "faults:\n  - " + fault + "\n"));
    // Taking the number and moving nextContext on keeps this handle from being used for a second
    // context.
    DSContextHandle context = State().nextContext++;
    State().contexts.emplace(context, Context{});
    return context;
}

class ServerOpFaults : public ::testing::TestWithParam<OpCase> {};

TEST_P(ServerOpFaults, OnlyTheNthCallFailsAndDoesNothingElse) {
    const OpCase& c = GetParam();
    // For DSSetContext this gives {op: DSSetContext, call: 2, code: -641}.
    DSContextHandle context = StartWithFault(
        std::string("{op: ") + c.name + ", call: 2, code: " + std::to_string(kFaultCode) + "}");
    EXPECT_EQ(c.call(context), 0);
    // Counted after the first call, because a successful call may open a connection that stays.
    // Only the faulted call must leave the number alone.
    size_t connections = State().connections.size();
    EXPECT_EQ(c.call(context), kFaultCode);
    EXPECT_EQ(State().connections.size(), connections);
    // The third call succeeds: the fault is used up, and the failed call left nothing behind that
    // stands in the way.
    EXPECT_EQ(c.call(context), 0);
}

TEST_P(ServerOpFaults, ServerNarrowingMatchesOnlyTheServerCarried) {
    const OpCase& c = GetParam();
    DSContextHandle context =
        StartWithFault(std::string("{op: ") + c.name + ", server: CN=FS2.O=Acme, code: -641}");
    // Without a call number the fault would fire on the first match, so success means that FS2 did
    // not match.
    EXPECT_EQ(c.call(context), 0) << "fault of another server";
    // Starts the network afresh with the other fault, so the context has to be taken anew as well.
    context =
        StartWithFault(std::string("{op: ") + c.name + ", server: CN=FS1.O=Acme, code: -641}");
    // An operation that carries no server never matches a fault narrowed to one, so it succeeds
    // even with FS1 named.
    EXPECT_EQ(c.call(context), c.carriesServer ? kFaultCode : 0);
}

// The test names come from the cases, and GoogleTest needs them to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(EveryServerOp, ServerOpFaults, ::testing::ValuesIn(Operations()),
                         CaseName());

} // namespace
