// One value of one attribute, laid out by its syntax.
#pragma once

#include "platform/client_sdk.h"

int16_t DisplayAttribute(DSContextHandle context, int16_t count, uint32_t syntax, void* ptr,
                         const char* fullName, const char* attrName, uint32_t attrFlags);
