// Lookups against the schema and an object's class, each with its own buffers, nothing cached.
#pragma once

#include "platform/client_sdk.h"

// GetSyntaxID: the syntax and flags of the attribute definition attrName. Returns 0 or the
// code of the failure, after its message.
int16_t GetSyntaxID(DSContextHandle context, const char* attrName, uint32_t* syntaxID,
                    uint32_t* attrFlags);
// The name the directory defines the attribute attrName by (attrName may be any of its names,
// in any case) into definedName, which holds MAX_LONG_SCHEMA_NAME_CHARS + 1 bytes. Returns 0 or the
// code of the failure (ERR_NO_SUCH_ATTRIBUTE when none is so named); prints nothing.
int16_t GetDefinedName(DSContextHandle context, const char* attrName, char* definedName);
// GetObjectClass: the first "Object Class" value of fullName (its base class) into objectClass,
// which holds MAX_DN_CHARS + 1 bytes. Returns 0 or the code of the failure, after its message.
int16_t GetObjectClass(DSContextHandle context, const char* fullName, char* objectClass);
// Writes the names of every attribute className allows, inherited ones included, one after the
// other with their terminators, from propPtr on (never past propEnd); count receives how many.
// Returns 0 or the code of the failure, after PrintError.
int16_t ReadClassDef(DSContextHandle context, const char* className, int16_t* count);
// ComputeBufferSize: how many attribute names className allows and the bytes they take with
// their terminators, and the class's flags. recurse is the info type of the class read
// (DS_CLASS_DEFS: the class's own lists; DS_EXPANDED_CLASS_DEFS: inherited ones too). Returns 0
// or the code of the failure, after "ComputeBufferSize: unknown error." and PrintError.
int16_t ComputeBufferSize(DSContextHandle context, const char* className, int16_t* totalItems,
                          uint16_t* bufferSize, uint32_t* classFlags, int16_t recurse);
