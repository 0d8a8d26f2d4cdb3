// The opening checks every SDK operation makes, in one order: the injected fault of the call
// (with the keys it carries), the context, the connection, then the caller's pointers. An
// operation names what it has and checks once:
//   if (DSCCODE code = OpCall("DSList").Object(object).InContext(context)
//                          .Pointers(object && iterationHandle).Check())
#pragma once

#include "client/ops/state/client_state.h"

#include <string_view>
#include <utility>
#include <vector>

namespace treescan::client {

class OpCall {
  public:
    // The keys of a call are kept only when the snapshot injects faults: without one no call is
    // matched, and the call makes no record of them. The record is not the call's own, so that a
    // call has nothing to destroy and its checks stay in registers.
    explicit OpCall(std::string_view op) : state_(State()) {
        if (!state_.faults.empty()) [[unlikely]]
            fault_ = &NewFaultRecord(op);
    }

    // Fault keys; a null name is a key the call does not carry. A caller's text is measured
    // only when some fault could match it.
    OpCall& Object(const char* name) {
        if (name && fault_)
            fault_->object = name;
        return *this;
    }
    OpCall& Object(std::string_view name) {
        if (fault_)
            fault_->object = name;
        return *this;
    }
    OpCall& Server(const char* name) {
        if (name && fault_)
            fault_->server = name;
        return *this;
    }
    OpCall& Server(std::string_view name) {
        if (fault_)
            fault_->server = name;
        return *this;
    }
    OpCall& Attribute(const char* name) {
        if (name && fault_)
            fault_->attributes.push_back(name);
        return *this;
    }
    OpCall& Attributes(std::vector<std::string_view> names) {
        if (fault_)
            fault_->attributes = std::move(names);
        return *this;
    }
    OpCall& ClassName(std::string_view name) {
        if (fault_)
            fault_->className = name;
        return *this;
    }

    // The context the call runs in: ERR_BAD_CONTEXT unless it exists.
    OpCall& InContext(DSContextHandle context) {
        contextHandle_ = context;
        inContext_ = true;
        return *this;
    }
    // The connection the call goes over: its server is the fault's server key, and a handle
    // that is not open gives INVALID_CONNECTION.
    OpCall& OverConnection(NetConnHandle connection);
    // ERR_NULL_POINTER unless the caller gave every pointer the call needs.
    OpCall& Pointers(bool given) {
        pointersGiven_ = given;
        return *this;
    }

    // Defined here, as every operation checks: only the matching of injected faults is out of
    // line.
    DSCCODE Check() {
        if (lookup_)
            return lookup_;
        if (fault_) [[unlikely]] {
            if (auto fault = InjectedFault(*fault_))
                return *fault;
        }
        if (inContext_) {
            context_ = FindContext(state_, contextHandle_);
            if (!context_)
                return ERR_BAD_CONTEXT;
        }
        if (overConnection_ && !server_)
            return INVALID_CONNECTION;
        return pointersGiven_ ? 0 : ERR_NULL_POINTER;
    }

    // After a successful Check: the context, and the server of the connection.
    Context& context() const { return *context_; }
    const FileServer& server() const { return *server_; }

  private:
    // The one record of fault keys, emptied for the call of op: calls do not nest, and only the
    // call's own Check reads its record.
    [[gnu::noinline]] static FaultCall& NewFaultRecord(std::string_view op) {
        static FaultCall record;
        record = FaultCall();
        record.op = op;
        return record;
    }

    ClientState& state_;         // looked up once, as each lookup checks that it was made
    FaultCall* fault_ = nullptr; // the record, only while faults are injected
    DSContextHandle contextHandle_ = 0;
    bool inContext_ = false;
    bool overConnection_ = false;
    bool pointersGiven_ = true;
    DSCCODE lookup_ = 0; // a failure of the directory while finding the connection's server
    Context* context_ = nullptr;
    const FileServer* server_ = nullptr;
};

} // namespace treescan::client
