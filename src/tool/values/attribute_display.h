// One value of one attribute, laid out by its syntax.
#pragma once

#include "platform/client_sdk.h"

// DisplayAttribute: value valueNumber of the attribute attrName of fullName, laid out by its
// syntax (a stream is read through the directory). Returns 0 or the code of a failed stream
// open, after PrintError.
int16_t DisplayAttribute(DSContextHandle context, int16_t valueNumber, uint32_t syntax, void* value,
                         const char* fullName, const char* attrName, uint32_t attrFlags);
