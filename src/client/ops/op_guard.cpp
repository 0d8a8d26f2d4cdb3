/*
 * Rethrows the exception being handled and sorts it by type, with std::bad_alloc tried first
 * because it is itself a std::exception.
 */
#include "client/ops/op_guard.h"

#include <exception>
#include <new>

namespace treescan::client {

BoundaryFailure CurrentBoundaryFailure() noexcept {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return {ERR_NOT_ENOUGH_MEMORY, "out of memory"};
    } catch (const std::exception& failure) {
        return {ERR_SYSTEM_ERROR, failure.what()};
    } catch (...) {
        return {ERR_SYSTEM_ERROR, "an exception of unknown type"};
    }
}

} // namespace treescan::client
