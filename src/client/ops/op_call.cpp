#include "client/ops/op_call.h"

#include "client/connection_table.h"

#include <utility>

namespace treescan::client {

OpCall& OpCall::Object(const char* name) {
    if (name)
        fault_.object = name;
    return *this;
}

OpCall& OpCall::Object(std::string_view name) {
    fault_.object = name;
    return *this;
}

OpCall& OpCall::Server(const char* name) {
    if (name)
        fault_.server = name;
    return *this;
}

OpCall& OpCall::Server(std::string_view name) {
    fault_.server = name;
    return *this;
}

OpCall& OpCall::Attribute(const char* name) {
    if (name)
        fault_.attributes.push_back(name);
    return *this;
}

OpCall& OpCall::Attributes(std::vector<std::string_view> names) {
    fault_.attributes = std::move(names);
    return *this;
}

OpCall& OpCall::ClassName(std::string_view name) {
    fault_.className = name;
    return *this;
}

OpCall& OpCall::InContext(DSContextHandle context) {
    contextHandle_ = context;
    return *this;
}

OpCall& OpCall::OverConnection(NetConnHandle connection) {
    overConnection_ = true;
    lookup_ = ServerOfConnection(connection, server_);
    if (server_)
        fault_.server = server_->name;
    return *this;
}

OpCall& OpCall::Pointers(bool given) {
    pointersGiven_ = given;
    return *this;
}

DSCCODE OpCall::Check() {
    if (lookup_)
        return lookup_;
    if (auto fault = InjectedFault(fault_))
        return *fault;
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
