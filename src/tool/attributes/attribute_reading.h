// Every attribute that an object's class allows, in name order, with its values.
#pragma once

#include "platform/client_sdk.h"

// The property-name buffer of the object being read and its fill cursor.
extern char* propBuf;
extern char* propPtr;
// One past the last byte of the property-name buffer: ReadClassDef never writes beyond it.
extern char* propEnd;

int16_t GetBuffer(DSContextHandle context, const char* fullName, const char* objectClass);
int16_t ReadProperty(DSContextHandle context, const char* className, int16_t* propCnt);
int16_t ReadBuffer(DSContextHandle context, const char* fullName, Buf_T* buf);
