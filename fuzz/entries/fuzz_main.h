// What the libFuzzer programs share: the input as text, and a broken promise ending the run
// as a crash does, so that libFuzzer keeps the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace treescan::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline int EndOnBrokenPromise(const std::string& broken) {
    if (broken.empty())
        return 0;
    std::fprintf(stderr, "broken promise: %s\n", broken.c_str());
    std::abort();
}

} // namespace treescan::fuzz
