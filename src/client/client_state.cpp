/*
 * Holds the client's single state, loads a directory snapshot into it and decides which injected
 * fault a call gets. StartClient has to come first: it fills the directory and sizes faultCalls to
 * its faults, and InjectedFault then indexes both lists in step.
 */
#include "client/client_state.h"

#include "client/snapshot/snapshot_loader.h"

#include <cstdio>
#include <string>

namespace treescan::client {

ClientState& State() {
    static ClientState state;
    return state;
}

DSCCODE StartClient(std::string_view snapshotText, std::string_view sourceName) {
    ClientState& state = State();
    state = ClientState{};
    std::string error;
    if (!LoadSnapshot(snapshotText, sourceName, state.directory, error)) {
        state = ClientState{};
        std::fprintf(stderr, "%s\n", error.c_str());
        return ERR_SYSTEM_ERROR;
    }
    state.faultCalls.assign(state.directory.faults.size(), 0);
    // Handles count connected servers only, from 1: if servers 0 and 2 of three are connected,
    // they get handles 1 and 2.
    NetConnHandle next = 1;
    for (size_t i = 0; i < state.directory.servers.size(); ++i) {
        if (state.directory.servers[i].connected)
            state.connections.push_back({next++, i});
    }
    state.started = true;
    return 0;
}

Context* FindContext(DSContextHandle handle) {
    auto found = State().contexts.find(handle);
    return found == State().contexts.end() ? nullptr : &found->second;
}

namespace {

// Two object names name the same thing: the same object when both resolve, else equal text.
bool SameObject(const Directory& directory, std::string_view a, std::string_view b) {
    size_t ia = directory.Resolve(a);
    size_t ib = directory.Resolve(b);
    // When only one name resolves, the indexes differ and the names do not match; text is compared
    // only when neither resolves.
    if (ia != NO_OBJECT || ib != NO_OBJECT)
        return ia == ib;
    return NamesEqual(a, b);
}

bool Matches(const Directory& directory, const Fault& fault, const FaultCall& call) {
    if (!NamesEqual(fault.op, call.op))
        return false;
    // A field the fault leaves unset matches any call; a set one needs the call to supply it.
    if (fault.object && (!call.object || !SameObject(directory, *fault.object, *call.object)))
        return false;
    if (fault.server && (!call.server || !SameObject(directory, *fault.server, *call.server)))
        return false;
    if (fault.className && (!call.className || !NamesEqual(*fault.className, *call.className)))
        return false;
    if (fault.attribute) {
        bool any = false;
        for (std::string_view name : call.attributes)
            any = any || NamesEqual(*fault.attribute, name);
        if (!any)
            return false;
    }
    return true;
}

}  // namespace

std::optional<DSCCODE> InjectedFault(const FaultCall& call) {
    ClientState& state = State();
    std::optional<DSCCODE> fired;
    for (size_t i = 0; i < state.directory.faults.size(); ++i) {
        const Fault& fault = state.directory.faults[i];
        if (!Matches(state.directory, fault, call))
            continue;
        // Counted even when an earlier fault has fired: given a fault for call 2 and then one
        // without a call number, the first matching call gets the second fault and the next gets
        // the first.
        uint32_t seen = ++state.faultCalls[i];
        if (!fired && (!fault.call || *fault.call == seen))
            fired = fault.code;
    }
    return fired;
}

}  // namespace treescan::client
