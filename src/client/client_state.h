// The state of the running client: the directory it serves, its contexts, the workstation's
// connections and the counters of injected faults. One instance per process, as the SDK's
// functions are free functions.
#pragma once

#include "client/snapshot/snapshot_model.h"

#include <cstdint>
#include <memory>
#include <optional>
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
    size_t server = 0;  // index into Directory::servers
};

// Iteration states and the search index of the directory operations (directory_ops_state.h).
struct DirectoryOpsState;

struct ClientState {
    bool started = false;
    Directory directory;
    std::unordered_map<DSContextHandle, Context> contexts;
    DSContextHandle nextContext = 1;
    std::vector<Connection> connections;  // open connections, in the order they were made
    std::vector<uint32_t> faultCalls;     // matching calls seen, per fault
    bool unicodeLoaded = false;
    // Lookups of the server operations, built from the directory at first use.
    std::optional<std::unordered_map<std::string, size_t>> fileServerAtAddress;  // -> object
    std::optional<std::unordered_map<size_t, size_t>> auditServerOfPartition;    // root -> server
    std::shared_ptr<DirectoryOpsState> directoryOps;  // made on first use, dropped on a restart
};

ClientState& State();

// Starts (or restarts) the client over a snapshot text: everything of an earlier start is
// dropped. On an invalid snapshot writes "source:line:column: what is wrong" to standard error
// and returns ERR_SYSTEM_ERROR, leaving the client not started.
DSCCODE StartClient(std::string_view snapshotText, std::string_view sourceName);

// The context of a handle, or null.
Context* FindContext(DSContextHandle handle);

// What a call carries for matching faults; an empty optional is a key the call does not carry.
struct FaultCall {
    std::string_view op;
    std::optional<std::string_view> object;
    std::vector<std::string_view> attributes;  // any of them may match
    std::optional<std::string_view> className;
    std::optional<std::string_view> server;
};

// Counts the call against every matching fault and gives the code of the first fault in file
// order that fires, if any. Names compare without regard to ASCII case; object and server
// names resolve like any name the client accepts.
std::optional<DSCCODE> InjectedFault(const FaultCall& call);

}  // namespace treescan::client
