// The directory context the run works in: the name context "[Root]", aliases not dereferenced,
// typed names.
#pragma once

#include "platform/client_sdk.h"

// Creates that context into context. Returns 0, ERR_CONTEXT_CREATION when none can be had, or
// the code of a failed setting (the context is then freed).
int16_t CreateRootContext(DSContextHandle* context);
