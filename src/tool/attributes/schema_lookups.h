// Lookups against the schema and an object's class, each with its own buffers, nothing cached.
#pragma once

#include "platform/client_sdk.h"

int16_t GetSyntaxID(DSContextHandle context, const char* attrName, uint32_t* syntaxID,
                    uint32_t* attrFlags);
int16_t GetObjectClass(DSContextHandle context, const char* fullName, char* objectClass);
int16_t ReadClassDef(DSContextHandle context, const char* className, int16_t* count);
int16_t ComputeBufferSize(DSContextHandle context, const char* className, int16_t* totalItems,
                          uint16_t* bufferSize, uint32_t* classFlags, int16_t recurse);
