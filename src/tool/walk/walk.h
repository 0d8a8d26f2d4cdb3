// The container walk: an object, its leaves in name order, then its subcontainers, recursively.
#pragma once

#include "platform/client_sdk.h"

// ListObjects: reports fullName (header, class, attributes), then its leaves in name order,
// portion by portion, then each subcontainer by a recursive call. A failed subcontainer is
// reported on the screen and the walk goes on. Every failure that leaves objects or values out
// of the report is recorded where it happens (report/omissions.h): a container not listed or
// listed in part, an object whose class or attributes cannot be read, and the rest of its
// container. Returns 0, or the code that stopped the listing.
int16_t ListObjects(DSContextHandle context, const char* fullName);
