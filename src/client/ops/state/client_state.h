// The state of the running client: the directory it serves, its contexts, the workstation's
// connections, the iteration states of calls that go on, and the counters of injected faults.
// One instance per process, as the SDK's functions are free functions.
#pragma once

#include "client/directory/directory.h"
#include "client/directory/fault.h"
#include "client/directory/omissions.h"
#include "client/ops/state/attribute_def_replies.h"
#include "client/ops/state/class_def_replies.h"
#include "client/ops/state/definition_positions.h"
#include "client/ops/state/iteration_table.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace treescan::client {

struct Context {
    uint32_t flags = DCV_DEFAULT_FLAGS;
    uint32_t confidence = 0;
    std::string nameContext = "[Root]";
};

struct Connection {
    NetConnHandle handle = 0;
    ServerId server = 0;
};

// An empty directory: what the client serves before it is started (directory_choice.cpp).
std::unique_ptr<Directory> EmptyDirectory();

struct ClientState {
    bool started = false;
    std::unique_ptr<Directory> directory = EmptyDirectory();
    std::vector<Fault> faults;        // in file order
    std::vector<uint32_t> faultCalls; // matching calls seen, per fault
    std::unordered_map<DSContextHandle, Context> contexts;
    // The context found last, as nearly every call names the same one; FindContext fills it,
    // EraseContext empties it.
    DSContextHandle lastContext = 0;
    Context* lastContextFound = nullptr;
    DSContextHandle nextContext = 1;
    std::vector<Connection> connections; // open connections, in the order they were made
    bool unicodeLoaded = false;
    IterationTable iterations;
    AttributeDefReplies attributeDefReplies; // of the directory's definitions
    ClassDefReplies classDefReplies;         // of the directory's classes
    DefinitionPositions attributePositions;  // of the attribute definitions found by name
    // The name resolved last and its object, as the operations name one object call after call.
    std::string lastResolvedName;
    ObjectId lastResolved = kNoObject;
    uint64_t lastResolvedForgettings = 0; // the directory's Forgettings() when it was resolved
    // For every partition root, the server the audit operations ask; built at first use.
    std::optional<std::unordered_map<ObjectId, ServerId>> auditServerOfPartition;
    OmissionLog omissions; // what the operations left out, in the order first met (omission_ops.h)
};

// The one instance, made before anything runs, so that the lookup every operation makes passes
// no check of a first use.
namespace running {
inline ClientState client;
} // namespace running

// Defined here, as every operation asks for it.
inline ClientState& State() {
    return running::client;
}

// The directory the client serves.
inline Directory& Served() {
    return *State().directory;
}

// Starts (or restarts) the client over a directory: everything of an earlier start is dropped.
// The faults are injected into the calls from now on (in their order); the workstation has a
// connection to each of the servers named, numbered from 1 in that order. A live directory
// brings neither.
void StartClient(std::unique_ptr<Directory> directory, std::vector<Fault> faults = {},
                 std::span<const ServerId> connectedServers = {});

// The context of a handle, or null.
inline Context* FindContext(ClientState& state, DSContextHandle handle) {
    if (state.lastContextFound && state.lastContext == handle)
        return state.lastContextFound;
    auto found = state.contexts.find(handle);
    if (found == state.contexts.end())
        return nullptr;
    state.lastContext = handle;
    state.lastContextFound = &found->second;
    return &found->second;
}

// Frees the context of a handle; false when there is none.
bool EraseContext(DSContextHandle handle);

// What a call carries for matching faults; an empty optional is a key the call does not carry.
struct FaultCall {
    std::string_view op;
    std::optional<std::string_view> object;
    std::vector<std::string_view> attributes; // any of them may match
    std::optional<std::string_view> className;
    std::optional<std::string_view> server;
};

// Whether the snapshot injects any fault; without one no call needs to be matched.
inline bool FaultsInjected() {
    return !State().faults.empty();
}

// Counts the call against every matching fault and gives the code of the first fault in file
// order that fires, if any. Names compare without regard to ASCII case; object and server
// names resolve like any name the client accepts.
std::optional<DSCCODE> InjectedFault(const FaultCall& call);

} // namespace treescan::client
