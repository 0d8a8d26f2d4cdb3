// An exception from deep inside an operation never reaches the caller: the SDK call gives the
// code the exception stands for, and the client stays usable.
#include "client/directory/forwarding_directory.h"
#include "client/ops/server_ops_network.h"
#include "client/ops/state/client_state.h"
#include "support/named_case.h"

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace treescan::testing {
namespace {

// The network's directory, except that one of its calls throws what the test chose.
class ThrowingDirectory final : public ForwardingDirectory {
  public:
    // Takes ownership of the served directory, which the base class holds until Release hands it
    // back.
    ThrowingDirectory(std::unique_ptr<client::Directory> served, std::string_view failing,
                      std::function<void()> raise)
        : ForwardingDirectory(std::move(served)), failing_(failing), raise_(std::move(raise)) {}

    // The directory it stood in front of.
    std::unique_ptr<client::Directory> Release() { return std::move(served_); }

  private:
    // Throws only when the name of the call equals failing_. Any other call gets 0, so an
    // operation runs normally up to the chosen point.
    DSCCODE Enter(std::string_view call) override {
        if (call == failing_)
            raise_();
        return 0;
    }

    // A view, not a copy: the text must outlive this object. The names come from string literals
    // in kCases, which do.
    std::string_view failing_;
    std::function<void()> raise_;
};

// One kind of exception, and the code the SDK call must return in its place.
struct Thrown {
    const char* what;
    std::function<void()> raise;
    DSCCODE code;
};

// Running out of memory has a code of its own, and the other two share the general one. The thrown
// int is not derived from std::exception, so only a handler for everything can stop it.
const Thrown kThrown[] = {
    {"bad_alloc", [] { throw std::bad_alloc(); }, ERR_NOT_ENOUGH_MEMORY},
    {"length_error", [] { throw std::length_error("too long"); }, ERR_SYSTEM_ERROR},
    {"not_a_std_exception", [] { throw 7; }, ERR_SYSTEM_ERROR},
};

// What an operation is given: a context and buffers, all ready before the directory throws.
struct Call {
    DSContextHandle context;
    // Each run of an operation writes its results here again, so no run may depend on what the
    // last one left.
    Buf_T* out;
    Buf_T* classNames; // a class-definition request naming "User"
    Buf_T* filter;     // a search filter: objects that have a CN
};

// An operation runs seven times in its test: once at first, then twice for each of the three
// exceptions. It therefore sets up its own handles and outputs on every run.
struct ExceptionCase : NamedCase {
    // Must name a call that the operation really reaches. Otherwise nothing is thrown, the
    // operation returns 0 and the test fails.
    const char* failing; // the directory call that throws
    std::function<DSCCODE(const Call&)> operation;
};

const ExceptionCase kCases[] = {
    {{"abbreviate_name"},
     "Resolve",
     [](const Call& c) {
         char name[MAX_DN_CHARS + 1];
         return DSAbbreviateName(c.context, "CN=Admin.O=Acme", name);
     }},
    {{"list_resolving_the_object"},
     "Resolve",
     [](const Call& c) {
         // Set afresh on every run, so each call begins a new listing instead of going on with an
         // earlier one.
         int32_t iter = NO_MORE_ITERATIONS;
         return DSList(c.context, "O=Acme", &iter, c.out);
     }},
    {{"list_filling_the_portion"},
     "Info",
     [](const Call& c) {
         // The same call as in the case before, but the exception comes later, once the object is
         // resolved and its portion is being filled.
         int32_t iter = NO_MORE_ITERATIONS;
         return DSList(c.context, "O=Acme", &iter, c.out);
     }},
    {{"read_object_info"},
     "Info",
     [](const Call& c) {
         char name[MAX_DN_BYTES];
         Object_Info_T info{};
         return DSReadObjectInfo(c.context, "CN=Admin.O=Acme", name, &info);
     }},
    {{"partition_root"},
     "Info",
     [](const Call& c) {
         char root[MAX_DN_CHARS + 1];
         return DSGetPartitionRoot(c.context, "CN=Admin.O=Acme", root);
     }},
    {{"read_attributes"},
     "Attributes",
     [](const Call& c) {
         int32_t iter = NO_MORE_ITERATIONS;
         // The 1 asks for all attributes, so no buffer of names is passed.
         return DSRead(c.context, "CN=Admin.O=Acme", DS_ATTRIBUTE_VALUES, 1, nullptr, &iter, c.out);
     }},
    {{"attribute_definitions"},
     "AttributeDefinitions",
     [](const Call& c) {
         int32_t iter = NO_MORE_ITERATIONS;
         return DSReadAttrDef(c.context, DS_ATTR_DEFS, 1, nullptr, &iter, c.out);
     }},
    {{"class_by_name"},
     "FindClass",
     [](const Call& c) {
         int32_t iter = NO_MORE_ITERATIONS;
         // With 0 in place of 1, only the classes named in the buffer are read, which leads to the
         // lookup of a single class by name.
         return DSReadClassDef(c.context, DS_CLASS_DEFS, 0, c.classNames, &iter, c.out);
     }},
    {{"expanded_classes"},
     "ExpandClass",
     [](const Call& c) {
         int32_t iter = NO_MORE_ITERATIONS;
         return DSReadClassDef(c.context, DS_EXPANDED_CLASS_DEFS, 1, nullptr, &iter, c.out);
     }},
    {{"search_starting"},
     "StartSearch",
     [](const Call& c) {
         int32_t iter = NO_MORE_ITERATIONS;
         return DSSearch(c.context, "[Root]", 2, 0, c.filter, DS_ATTRIBUTE_NAMES, 1, nullptr, &iter,
                         0, nullptr, c.out);
     }},
    {{"search_matching"},
     "NextMatch",
     [](const Call& c) {
         int32_t iter = NO_MORE_ITERATIONS;
         // The same search as above, now failing while it fetches matches and not while it starts.
         return DSSearch(c.context, "[Root]", 2, 0, c.filter, DS_ATTRIBUTE_NAMES, 1, nullptr, &iter,
                         0, nullptr, c.out);
     }},
    {{"open_stream"},
     "FindAttribute",
     [](const Call& c) {
         int fd = -1;
         DSCCODE code =
             DSOpenStream(c.context, "CN=Admin.O=Acme", "Login Script", DS_READ_STREAM, &fd);
         // A run that succeeds hands over an open descriptor, and this case succeeds four times,
         // so each one is closed here. After an error there is none to close.
         if (code == 0)
             close(fd);
         return code;
     }},
    {{"list_partitions"},
     "FileServers",
     [](const Call& c) {
         int32_t iter = NO_MORE_ITERATIONS;
         return DSListPartitions(c.context, &iter, "CN=FS1.O=Acme", c.out);
     }},
    {{"audit_object_id"},
     "Resolve",
     [](const Call& c) {
         NetConnHandle conn = 0;
         uint32_t id = 0;
         return DSAuditGetObjectID(c.context, "O=Acme", &conn, &id);
     }},
    {{"audit_status"},
     "ObjectOfNumber",
     [](const Call&) {
         NetContainerAuditStatus status{};
         return DSGetContainerAuditStats(1, 0x01000002, &status, sizeof status);
     }},
    {{"connection_at_address"},
     "FileServerAt",
     [](const Call&) {
         NetConnHandle conn = 0;
         return NetGetConnectionIDFromAddress(kIp, kFs1Address.size(), kFs1Address.data(), &conn);
     }},
    {{"connection_slot"},
     "FileServerAt",
     [](const Call&) {
         NetConnHandle conn = 0;
         return DSGetConnectionSlot(NET_CONNECTION_TYPE_NEW, kIpx, kFs2Address.size(),
                                    kFs2Address.data(), &conn);
     }},
    {{"volume_number"},
     "FileServers",
     [](const Call&) {
         uint16_t number = 0;
         return NetGetVolumeNumber(1, "SYS", &number);
     }},
    {{"volume_segments"},
     "FileServers",
     [](const Call&) {
         NetFSE_VOLUME_SEGMENT_LIST segments{};
         return NetGetVolumeSegmentList(1, 0, &segments);
     }},
    {{"volume_restrictions"},
     "FileServers",
     [](const Call&) {
         uint32_t sequence = 0;
         NetVolumeRestrictions restrictions{};
         return NetScanVolDiskRestrictions(1, 0, &sequence, &restrictions);
     }},
    {{"volume_info_by_number"},
     "FileServers",
     [](const Call&) {
         char name[256];
         uint16_t total = 0, sectors = 0, available = 0, entries = 0, free = 0, removable = 0;
         return NetGetVolumeInfoWithNumber(1, 0, name, &total, &sectors, &available, &entries,
                                           &free, &removable);
     }},
    {{"volume_info_by_level"},
     "FileServers",
     [](const Call&) {
         NetFSE_VOLUME_INFO_BY_LEVEL info{};
         return NetGetVolumeInfoByLevel(1, 0, 1, &info);
     }},
};

// NetworkTest already is a test fixture, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second fixture base.
class DirectoryExceptionTest : public NetworkTest,
                               public ::testing::WithParamInterface<ExceptionCase> {
  protected:
    // Everything is prepared while the real directory is still in place, so an exception can only
    // strike the operation under test.
    void SetUp() override {
        // The volume cases ask for this volume, by its name SYS or its number 0.
        Start(NetworkSnapshot("      - {name: SYS, number: 0}\n"));
        call_.context = context_;
        call_.out = NewBuf();
        call_.classNames = NewBuf();
        // The buffer has to be set up for its kind of request before a name can go into it.
        EXPECT_EQ(DSInitBuf(context_, DSV_READ_CLASS_DEF, call_.classNames), 0);
        EXPECT_EQ(DSPutAttrName(context_, call_.classNames, "User"), 0);
        call_.filter = NewBuf();
        EXPECT_EQ(DSInitBuf(context_, DSV_SEARCH_FILTER, call_.filter), 0);
        Filter_Cursor_T* cursor = nullptr;
        EXPECT_EQ(DSAllocFilter(&cursor), 0);
        // The tokens read "present", "CN", end: the filter accepts any object that has a CN,
        // whatever its value.
        EXPECT_EQ(DSAddFilterToken(cursor, FTOK_PRESENT, nullptr, 0), 0);
        EXPECT_EQ(DSAddFilterToken(cursor, FTOK_ANAME, "CN", SYN_CI_STRING), 0);
        EXPECT_EQ(DSAddFilterToken(cursor, FTOK_END, nullptr, 0), 0);
        EXPECT_EQ(DSPutFilter(context_, call_.filter, cursor, nullptr), 0);
    }
    void TearDown() override {
        for (Buf_T* buf : buffers_)
            DSFreeBuf(buf);
    }

    Buf_T* NewBuf() {
        Buf_T* buf = nullptr;
        EXPECT_EQ(DSAllocBuf(DEFAULT_MESSAGE_LEN, &buf), 0);
        // The fixture keeps the buffer and TearDown frees it, so callers must not free it
        // themselves.
        buffers_.push_back(buf);
        return buf;
    }

    // Puts a directory in front of the served one that throws from the given call.
    void ThrowFrom(std::string_view failing, const std::function<void()>& raise) {
        client::ClientState& state = client::State();
        // The served directory moves into the new one, which takes its place. Each call needs a
        // StopThrowing before the next, or two throwing directories would stand in front of each
        // other and only one be removed.
        state.directory =
            std::make_unique<ThrowingDirectory>(std::move(state.directory), failing, raise);
    }
    // Takes the throwing directory away again.
    void StopThrowing() {
        client::ClientState& state = client::State();
        // Release moves the served directory out first, and the assignment then destroys the
        // emptied wrapper. The cast throws std::bad_cast if no throwing directory is in front.
        state.directory = dynamic_cast<ThrowingDirectory&>(*state.directory).Release();
    }

    Call call_{};

  private:
    std::vector<Buf_T*> buffers_;
};

TEST_P(DirectoryExceptionTest, CallGivesTheCodeOfTheException) {
    const ExceptionCase& c = GetParam();
    // Shows that the operation succeeds undisturbed, so that a code seen later comes from the
    // exception and not from a faulty setup.
    ASSERT_EQ(c.operation(call_), 0);
    for (const Thrown& thrown : kThrown) {
        SCOPED_TRACE(thrown.what);
        ThrowFrom(c.failing, thrown.raise);
        // EXPECT and not ASSERT: a failure must not leave the test before StopThrowing puts the
        // served directory back.
        EXPECT_EQ(c.operation(call_), thrown.code);
        StopThrowing();
        EXPECT_EQ(c.operation(call_), 0); // the client still serves the call
    }
}

INSTANTIATE_TEST_SUITE_P(EachCall, DirectoryExceptionTest, ::testing::ValuesIn(kCases), CaseName());

} // namespace
} // namespace treescan::testing
