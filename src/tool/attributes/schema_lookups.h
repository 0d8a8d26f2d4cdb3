// Lookups against the schema and an object's class, each with its own buffers, nothing cached.
#pragma once

#include "platform/client_sdk.h"

int16_t GetSyntaxID(DSContextHandle context, const char* attr, uint32_t* syntaxID,
                    uint32_t* aFlags);
int16_t GetObjectClass(DSContextHandle context, const char* DSname, char* objectClass);
int16_t ReadClassDef(DSContextHandle context, const char* DSobject, int16_t* count);
int16_t ComputeBufferSize(DSContextHandle context, const char* DSobject, int16_t* totalItems,
                          uint16_t* bufferSize, uint32_t* cFlags, int16_t recurse);
