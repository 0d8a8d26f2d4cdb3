// Whether auditing is enabled for a container.
#pragma once

#include "platform/client_sdk.h"

// DisplayAuditStatus: the line "audited: YES" or "NO" for the container fullName. A failed read
// shows its message on the screen only, once for a run of failures with the same code, and the
// report goes on. Always returns 0.
int DisplayAuditStatus(DSContextHandle context, const char* fullName);
