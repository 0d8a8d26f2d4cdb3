// The container walk: an object, its leaves in name order, then its subcontainers, recursively.
#pragma once

#include "platform/client_sdk.h"

// ListObjects: reports fullName (header, class, attributes), then its leaves in name order,
// portion by portion, then each subcontainer by a recursive call. A failed subcontainer is
// reported on the screen and the walk goes on. Returns 0, or the code that stopped the listing.
int16_t ListObjects(DSContextHandle context, const char* fullName);
