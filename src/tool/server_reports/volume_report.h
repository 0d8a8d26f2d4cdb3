// The physical volume's figures, as its host file server reports them.
#pragma once

#include "platform/client_sdk.h"

// DisplayVolume: the physical volume behind the Volume object fullName, as its host server
// reports it: segments, restrictions, counts and the figures of levels 1 and 2. Returns the code
// of a failure before the volume is found, else 0 (later failures show their error lines).
int DisplayVolume(DSContextHandle context, const char* fullName);
