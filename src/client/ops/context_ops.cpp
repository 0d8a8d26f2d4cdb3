// Directory contexts: creating and freeing them, and their flags, confidence and name context.
//
// Every flag word, confidence and name context is accepted and kept, and reads back as set;
// the client serves typed full names counted from [Root] whatever they say.
#include "client/ops/op_call.h"
#include "client/ops/op_guard.h"
#include "client/ops/op_support.h"

#include "platform/client_sdk.h"

#include <cstring>
#include <string>

using namespace treescan::client;

namespace {

// What DSCreateContext gives when no context can be had.
constexpr DSContextHandle kNoContext =
    static_cast<DSContextHandle>(static_cast<int32_t>(ERR_CONTEXT_CREATION));

} // namespace

DSContextHandle DSCreateContext(void) {
    return GuardedOr(kNoContext, [&]() -> DSContextHandle {
        if (DSCCODE code = OpCall("DSCreateContext").Check())
            return static_cast<DSContextHandle>(static_cast<int32_t>(code));
        ClientState& state = State();
        if (!state.started)
            return kNoContext;
        DSContextHandle handle = state.nextContext++;
        state.contexts.emplace(handle, Context{});
        return handle;
    });
}

DSCCODE DSFreeContext(DSContextHandle context) {
    return Guarded([&]() -> DSCCODE {
        if (DSCCODE code = OpCall("DSFreeContext").Check())
            return code;
        return EraseContext(context) ? 0 : ERR_BAD_CONTEXT;
    });
}

DSCCODE DSGetContext(DSContextHandle context, int key, void* value) {
    return Guarded([&]() -> DSCCODE {
        OpCall call("DSGetContext");
        if (DSCCODE code = call.InContext(context).Pointers(value != nullptr).Check())
            return code;
        Context* found = &call.context();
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
    });
}

DSCCODE DSSetContext(DSContextHandle context, int key, const void* value) {
    return Guarded([&]() -> DSCCODE {
        OpCall call("DSSetContext");
        if (DSCCODE code = call.InContext(context).Pointers(value != nullptr).Check())
            return code;
        Context* found = &call.context();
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
    });
}
