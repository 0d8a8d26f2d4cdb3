// Serving a result that may take several calls, one portion per call. The iteration handle is
// -1 before the first portion and after the last; in between it names the state the next
// portion goes on from.
#pragma once

#include "client/ops/state/client_state.h"

#include <cstdint>
#include <utility>

namespace treescan::client {

// One portion: on the first call (handle -1) start(state) sets every field of the state, on a
// later one the handle's stored state goes on when belongs(state) says it is this call's
// (ERR_INVALID_ITERATION otherwise). fill(state, done) writes the portion into the result. The
// handle then keeps the advanced state, or is -1 when done. A failing step leaves the handle
// and its stored state as they were.
template <typename Iteration, typename Start, typename Belongs, typename Fill>
DSCCODE ServePortion(int32_t* handle, Start&& start, Belongs&& belongs, Fill&& fill) {
    IterationTable& table = State().iterations;
    // Kept between calls, so that the lists a state holds reuse their storage; start and the
    // assignment of a stored state set all of it.
    static Iteration state;
    if (*handle == NO_MORE_ITERATIONS) {
        if (DSCCODE code = start(state))
            return code;
    } else {
        const Iteration* stored = table.Find<Iteration>(*handle);
        if (!stored || !belongs(*stored))
            return ERR_INVALID_ITERATION;
        state = *stored;
    }
    bool done = false;
    if (DSCCODE code = fill(state, done))
        return code;
    if (done) {
        if (*handle != NO_MORE_ITERATIONS)
            table.Erase(*handle);
        *handle = NO_MORE_ITERATIONS;
    } else if (*handle == NO_MORE_ITERATIONS) {
        *handle = table.Store(std::move(state));
    } else {
        *table.Find<Iteration>(*handle) = std::move(state);
    }
    return 0;
}

} // namespace treescan::client
