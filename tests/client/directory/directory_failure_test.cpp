// A directory call that fails hands its completion code to the caller of the SDK operation
// unchanged: the operations pass on what the directory says, whatever backend serves it.
#include "client/directory/forwarding_directory.h"
#include "client/ops/directory_ops_fixture.h"
#include "client/ops/state/client_state.h"
#include "support/named_case.h"

#include <functional>
#include <memory>
#include <string_view>

namespace treescan::testing {
namespace {

// Runs SDK operations over a directory in which one named call fails, and checks that each returns
// that call's code. The fixture starts the client over a small tree; the test then moves the
// client's directory into a FailingDirectory, which takes its place in the client state and
// forwards the calls that do not fail. Each row of kFailures pairs a directory call with an
// operation expected to reach it, so the code travels from Enter through Forward and the operation
// back to the test. The buffers are made before the swap, while the directory still answers
// normally.
constexpr DSCCODE kDirectoryCode = -699;

// The directory the client was started over, except that one of its calls fails.
class FailingDirectory final : public ForwardingDirectory {
  public:
    // The name is kept as a view, so its text must outlive the directory; the rows pass string
    // literals, which do.
    FailingDirectory(std::unique_ptr<client::Directory> served, std::string_view failing)
        : ForwardingDirectory(std::move(served)), failing_(failing) {}

  private:
    // Names are compared as text, so a misspelled one matches no call and the operation runs as if
    // nothing failed. A match fails each time the call is made, not just the first.
    DSCCODE Enter(std::string_view call) override { return call == failing_ ? kDirectoryCode : 0; }

    std::string_view failing_;
};

// One container and one user are enough for the operations below, which name either O=Acme or
// CN=Amy.O=Acme.
constexpr std::string_view kTree = R"(
objects:
  - name: O=Acme
    class: [Organization]
    children:
      - {name: CN=Amy, class: [User], attributes: {Syn 03: Amy}}
)";

// An aggregate with a base: the inner braces of a row fill NamedCase, the rest fill the fields
// below in order.
struct FailureCase : NamedCase {
    // Must be spelled exactly as the text ForwardingDirectory passes to Forward for that call.
    const char* failing; // the directory call that fails
    // Gets the context, an output buffer and a request buffer naming one class; a row ignores
    // those its operation does not need.
    std::function<DSCCODE(DSContextHandle, Buf_T* out, Buf_T* names)> operation;
};

// DSList appears with Resolve, Children and Info in turn, so a failure is checked at each of these
// steps and not just at the first.
const FailureCase kFailures[] = {
    {{"list_names_no_object"},
     "Resolve",
     [](DSContextHandle c, Buf_T* out, Buf_T*) {
         // NO_MORE_ITERATIONS on entry starts a new listing rather than continuing an earlier one.
         int32_t iter = NO_MORE_ITERATIONS;
         return DSList(c, "O=Acme", &iter, out);
     }},
    {{"list_has_no_children"},
     "Children",
     [](DSContextHandle c, Buf_T* out, Buf_T*) {
         int32_t iter = NO_MORE_ITERATIONS;
         return DSList(c, "O=Acme", &iter, out);
     }},
    {{"list_has_no_child_info"},
     "Info",
     [](DSContextHandle c, Buf_T* out, Buf_T*) {
         int32_t iter = NO_MORE_ITERATIONS;
         return DSList(c, "O=Acme", &iter, out);
     }},
    {{"read_has_no_attributes"},
     "Attributes",
     [](DSContextHandle c, Buf_T* out, Buf_T*) {
         int32_t iter = NO_MORE_ITERATIONS;
         return DSRead(c, "CN=Amy.O=Acme", DS_ATTRIBUTE_VALUES, 1, nullptr, &iter, out);
     }},
    {{"object_info"},
     "Info",
     [](DSContextHandle c, Buf_T*, Buf_T*) {
         char name[MAX_DN_BYTES];
         Object_Info_T info{};
         return DSReadObjectInfo(c, "CN=Amy.O=Acme", name, &info);
     }},
    {{"partition_root"},
     "Info",
     [](DSContextHandle c, Buf_T*, Buf_T*) {
         char root[MAX_DN_CHARS + 1];
         return DSGetPartitionRoot(c, "CN=Amy.O=Acme", root);
     }},
    {{"abbreviation"},
     "Resolve",
     [](DSContextHandle c, Buf_T*, Buf_T*) {
         char name[MAX_DN_CHARS + 1];
         return DSAbbreviateName(c, "CN=Amy.O=Acme", name);
     }},
    {{"attribute_definitions"},
     "AttributeDefinitions",
     [](DSContextHandle c, Buf_T* out, Buf_T*) {
         int32_t iter = NO_MORE_ITERATIONS;
         return DSReadAttrDef(c, DS_ATTR_DEFS, 1, nullptr, &iter, out);
     }},
    {{"class_by_name"},
     "FindClass",
     [](DSContextHandle c, Buf_T* out, Buf_T* names) {
         int32_t iter = NO_MORE_ITERATIONS;
         // The 0 asks for the classes listed in names; the rows that pass 1 ask for all classes
         // and need no names buffer.
         return DSReadClassDef(c, DS_CLASS_DEFS, 0, names, &iter, out);
     }},
    {{"expanded_classes"},
     "ExpandClass",
     [](DSContextHandle c, Buf_T* out, Buf_T*) {
         int32_t iter = NO_MORE_ITERATIONS;
         return DSReadClassDef(c, DS_EXPANDED_CLASS_DEFS, 1, nullptr, &iter, out);
     }},
    {{"expanded_class_by_name"},
     "ExpandClass",
     [](DSContextHandle c, Buf_T* out, Buf_T* names) {
         int32_t iter = NO_MORE_ITERATIONS;
         // Expansion is reached both through all classes and through a named one, so each path has
         // its own row.
         return DSReadClassDef(c, DS_EXPANDED_CLASS_DEFS, 0, names, &iter, out);
     }},
    {{"class_definitions_for_one_class"},
     "ClassDefinitions",
     [](DSContextHandle c, Buf_T* out, Buf_T* names) {
         int32_t iter = NO_MORE_ITERATIONS;
         // Same call as in class_by_name, with a different failing step: a request for one class
         // must also pass on a failure of ClassDefinitions.
         return DSReadClassDef(c, DS_CLASS_DEFS, 0, names, &iter, out);
     }},
    {{"stream_attribute"},
     "FindAttribute",
     [](DSContextHandle c, Buf_T*, Buf_T*) {
         int fd = -1;
         return DSOpenStream(c, "CN=Amy.O=Acme", "Syn 21", DS_READ_STREAM, &fd);
     }},
    {{"partitions_of_a_server"},
     "FileServers",
     [](DSContextHandle c, Buf_T* out, Buf_T*) {
         int32_t iter = NO_MORE_ITERATIONS;
         return DSListPartitions(c, &iter, "CN=Amy.O=Acme", out);
     }},
    {{"audit_object_id"},
     "Resolve",
     [](DSContextHandle c, Buf_T*, Buf_T*) {
         NetConnHandle conn = 0;
         uint32_t id = 0;
         return DSAuditGetObjectID(c, "O=Acme", &conn, &id);
     }},
    {{"audit_status"},
     "ObjectOfNumber",
     [](DSContextHandle, Buf_T*, Buf_T*) {
         NetContainerAuditStatus status{};
         // Takes a connection and an object number instead of a context, so the swapped directory
         // is reached through the client state.
         return DSGetContainerAuditStats(1, 0x01000002, &status, sizeof status);
     }},
    {{"connection_at_address"},
     "FileServerAt",
     [](DSContextHandle, Buf_T*, Buf_T*) {
         const uint8_t address[] = {0x0A, 0x00, 0x00, 0x01};
         NetConnHandle conn = 0;
         return NetGetConnectionIDFromAddress(NT_IP, sizeof address, address, &conn);
     }},
};

// The fixture base already is a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class DirectoryFailureTest : public DirectoryOpsTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DirectoryFailureTest, OperationGivesTheDirectorysCode) {
    Start(kTree);
    Buf_T* out = NewBuf();
    // Built for each row, though only the class rows that ask by name read it.
    Buf_T* names = NameRequest({"User"}, DSV_READ_CLASS_DEF);
    client::ClientState& state = client::State();
    // The right side is evaluated first: the old directory moves into the new object, which then
    // fills the emptied slot, so nothing is destroyed while still in use.
    state.directory =
        std::make_unique<FailingDirectory>(std::move(state.directory), GetParam().failing);
    EXPECT_EQ(GetParam().operation(context, out, names), kDirectoryCode);
}

INSTANTIATE_TEST_SUITE_P(EachCall, DirectoryFailureTest, ::testing::ValuesIn(kFailures),
                         CaseName());

} // namespace
} // namespace treescan::testing
