// The container walk: an object, its leaves in name order, then its subcontainers, recursively.
#pragma once

#include "platform/client_sdk.h"

int16_t ListObjects(DSContextHandle context, const char* fullName);
