// The header block of every object, and the counting of leaves and containers.
#pragma once

#include "platform/client_sdk.h"

// DisplayObject: the header block of fullName (kind and name, subordinates and audit status of
// a container, last change, partition, base class, object and class flags; the replicas of a
// partition root and the volume report of a Volume) and the count of leaves or containers.
// While the report goes to a file, a progress dot on the screen. Returns the last code.
int16_t DisplayObject(DSContextHandle context, const char* fullName);
