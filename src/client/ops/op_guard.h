// The SDK boundary: no exception leaves an SDK call. Every entry point runs its body through
// Guarded, which turns an exception into the call's failure:
//   std::bad_alloc (out of memory)        ERR_NOT_ENOUGH_MEMORY (-301)
//   any other exception (length_error...) ERR_SYSTEM_ERROR (-319)
//   return Guarded([&]() -> DSCCODE { ... });
// A call that returns something other than a code gives its own failure value:
//   return GuardedOr<char*>(nullptr, [&]() -> char* { ... });
#pragma once

#include "platform/client_sdk.h"

#include <utility>

namespace treescan::client {

// An exception caught at the boundary: the code it gives, and what it was for a message
// ("out of memory", or the exception's own text).
struct BoundaryFailure {
    DSCCODE code = ERR_SYSTEM_ERROR;
    const char* what = "";
};

// The exception being handled; call only inside a catch handler. `what` lives as long as the
// handler does.
BoundaryFailure CurrentBoundaryFailure() noexcept;

// body(), or onFailure(failure) when body throws; onFailure must not throw.
template <typename Body, typename OnFailure>
auto Guarded(Body&& body, OnFailure&& onFailure) noexcept -> decltype(body()) {
    try {
        return body();
    } catch (...) {
        return onFailure(CurrentBoundaryFailure());
    }
}

// body()'s code, or the code of the exception it throws.
template <typename Body> DSCCODE Guarded(Body&& body) noexcept {
    return Guarded(std::forward<Body>(body),
                   [](const BoundaryFailure& failure) { return failure.code; });
}

// body()'s result, or failed when it throws.
template <typename Result, typename Body> Result GuardedOr(Result failed, Body&& body) noexcept {
    return Guarded(std::forward<Body>(body), [&](const BoundaryFailure&) { return failed; });
}

} // namespace treescan::client
