#include "client/ops/state/iteration_table.h"

#include <limits>

namespace treescan::client {

int32_t IterationTable::Store(IterationState state) {
    while (states_.count(next_) > 0)
        next_ = next_ == std::numeric_limits<int32_t>::max() ? 1 : next_ + 1;
    int32_t handle = next_;
    states_.emplace(handle, std::move(state));
    next_ = next_ == std::numeric_limits<int32_t>::max() ? 1 : next_ + 1;
    return handle;
}

} // namespace treescan::client
