// Directory contexts: creating and freeing them, and their flags, confidence and name context.
//
// Every flag word, confidence and name context is accepted and kept, and reads back as set;
// the client serves typed full names counted from [Root] whatever they say.
#include "client/op_fault.h"
#include "client/ops/op_support.h"

#include "platform/client_sdk.h"

#include <cstring>
#include <string>

using namespace treescan::client;

namespace {

// The context whose key a call reads or sets, after the fault check of op; ERR_NULL_POINTER
// for a value pointer that is null.
DSCCODE OpenContext(std::string_view op, DSContextHandle context, const void* value,
                    Context*& found) {
    if (auto fault = OpFault(op))
        return *fault;
    found = FindContext(context);
    if (found == nullptr)
        return ERR_BAD_CONTEXT;
    if (value == nullptr)
        return ERR_NULL_POINTER;
    return 0;
}

} // namespace

DSContextHandle DSCreateContext(void) {
    if (auto fault = OpFault("DSCreateContext"))
        return static_cast<DSContextHandle>(static_cast<int32_t>(*fault));
    ClientState& state = State();
    if (!state.started)
        return static_cast<DSContextHandle>(static_cast<int32_t>(ERR_CONTEXT_CREATION));
    DSContextHandle handle = state.nextContext++;
    state.contexts.emplace(handle, Context{});
    return handle;
}

DSCCODE DSFreeContext(DSContextHandle context) {
    if (auto fault = OpFault("DSFreeContext"))
        return *fault;
    return State().contexts.erase(context) == 1 ? 0 : ERR_BAD_CONTEXT;
}

DSCCODE DSGetContext(DSContextHandle context, int key, void* value) {
    Context* found = nullptr;
    if (DSCCODE code = OpenContext("DSGetContext", context, value, found))
        return code;
    switch (key) {
    case DCK_FLAGS:
        *static_cast<uint32_t*>(value) = found->flags;
        return 0;
    case DCK_CONFIDENCE:
        *static_cast<uint32_t*>(value) = found->confidence;
        return 0;
    case DCK_NAME_CONTEXT:
        // The caller's buffer holds a name of MAX_DN_CHARS characters and its terminator, as
        // every name context that DSSetContext accepts does.
        return CopyOut(found->nameContext, static_cast<char*>(value), kNameBytes);
    default:
        return ERR_BAD_KEY;
    }
}

DSCCODE DSSetContext(DSContextHandle context, int key, const void* value) {
    Context* found = nullptr;
    if (DSCCODE code = OpenContext("DSSetContext", context, value, found))
        return code;
    switch (key) {
    case DCK_FLAGS:
        found->flags = *static_cast<const uint32_t*>(value);
        return 0;
    case DCK_CONFIDENCE:
        found->confidence = *static_cast<const uint32_t*>(value);
        return 0;
    case DCK_NAME_CONTEXT: {
        // Read no further than one character past the longest name there can be.
        const char* name = static_cast<const char*>(value);
        size_t length = strnlen(name, MAX_DN_CHARS + 1);
        if (length > MAX_DN_CHARS)
            return ERR_DN_TOO_LONG;
        found->nameContext.assign(name, length);
        return 0;
    }
    default:
        return ERR_BAD_KEY;
    }
}
