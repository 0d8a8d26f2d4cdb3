// A fault injected into the client's calls, a test aid: the call it fires on (operation, and
// optionally object, attribute, class, server and the how-manieth matching call) and the code
// the call then returns. The snapshot declares them; the client state holds them.
#pragma once

#include "platform/client_sdk.h"

#include <cstdint>
#include <optional>
#include <string>

namespace treescan::client {

struct Fault {
    std::string op;
    std::optional<std::string> object;
    std::optional<std::string> attribute;
    std::optional<std::string> className;
    std::optional<std::string> server;
    std::optional<uint32_t> call;
    DSCCODE code = 0;
};

} // namespace treescan::client
