#include "client/ops/op_call.h"

#include "client/ops/state/connection_table.h"

namespace treescan::client {

OpCall& OpCall::OverConnection(NetConnHandle connection) {
    overConnection_ = true;
    lookup_ = ServerOfConnection(connection, server_);
    if (server_ && fault_)
        fault_->server = server_->name;
    return *this;
}

} // namespace treescan::client
