#include "client/ops/state/client_state.h"

namespace treescan::client {

void StartClient(std::unique_ptr<Directory> directory, std::vector<Fault> faults,
                 std::span<const ServerId> connectedServers) {
    ClientState& state = State();
    state = ClientState{};
    state.faults = std::move(faults);
    state.faultCalls.assign(state.faults.size(), 0);
    NetConnHandle next = 1;
    for (ServerId server : connectedServers)
        state.connections.push_back({next++, server});
    state.directory = std::move(directory);
    state.started = true;
}

bool EraseContext(DSContextHandle handle) {
    ClientState& state = State();
    state.lastContextFound = nullptr;
    return state.contexts.erase(handle) == 1;
}

namespace {

// Two object names name the same thing: the same object when both resolve, else equal text.
// A name the directory cannot resolve counts as naming no object.
bool SameObject(std::string_view a, std::string_view b) {
    ObjectId ia = kNoObject;
    ObjectId ib = kNoObject;
    Served().Resolve(a, ia);
    Served().Resolve(b, ib);
    if (ia != kNoObject || ib != kNoObject)
        return ia == ib;
    return NamesEqual(a, b);
}

bool Matches(const Fault& fault, const FaultCall& call) {
    if (!NamesEqual(fault.op, call.op))
        return false;
    if (fault.object && (!call.object || !SameObject(*fault.object, *call.object)))
        return false;
    if (fault.server && (!call.server || !SameObject(*fault.server, *call.server)))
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

} // namespace

std::optional<DSCCODE> InjectedFault(const FaultCall& call) {
    ClientState& state = State();
    std::optional<DSCCODE> fired;
    for (size_t i = 0; i < state.faults.size(); ++i) {
        const Fault& fault = state.faults[i];
        if (!Matches(fault, call))
            continue;
        uint32_t seen = ++state.faultCalls[i];
        if (!fired && (!fault.call || *fault.call == seen))
            fired = fault.code;
    }
    return fired;
}

} // namespace treescan::client
