// The fault check of an operation that carries no narrowing keys.
#pragma once

#include "client/client_state.h"

#include <optional>
#include <string_view>

namespace treescan::client {

inline std::optional<DSCCODE> OpFault(std::string_view op) {
    FaultCall call;
    call.op = op;
    return InjectedFault(call);
}

} // namespace treescan::client
