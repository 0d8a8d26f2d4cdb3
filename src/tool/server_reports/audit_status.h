// Whether auditing is enabled for a container.
#pragma once

#include "platform/client_sdk.h"

int DisplayAuditStatus(DSContextHandle context, const char* fullName);
