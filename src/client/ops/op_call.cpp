#include "client/ops/op_call.h"

#include "client/connection_table.h"

namespace treescan::client {

OpCall& OpCall::OverConnection(NetConnHandle connection) {
    overConnection_ = true;
    lookup_ = ServerOfConnection(connection, server_);
    if (server_)
        fault_.server = server_->name;
    return *this;
}

DSCCODE OpCall::Check() {
    if (lookup_)
        return lookup_;
    if (FaultsInjected()) {
        if (auto fault = InjectedFault(fault_))
            return *fault;
    }
    if (contextHandle_) {
        context_ = FindContext(*contextHandle_);
        if (!context_)
            return ERR_BAD_CONTEXT;
    }
    if (overConnection_ && !server_)
        return INVALID_CONNECTION;
    return pointersGiven_ ? 0 : ERR_NULL_POINTER;
}

} // namespace treescan::client
