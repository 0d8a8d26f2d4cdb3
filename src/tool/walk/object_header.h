// The header block of every object, and the counting of leaves and containers.
#pragma once

#include "platform/client_sdk.h"

int16_t DisplayObject(DSContextHandle context, const char* fullName);
