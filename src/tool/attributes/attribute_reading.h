// Every attribute that an object's class allows, in name order, with its values.
#pragma once

#include "platform/client_sdk.h"

// The property-name buffer of the object being read and its fill cursor.
extern char* propBuf;
extern char* propPtr;
// One past the last byte of the property-name buffer: ReadClassDef never writes beyond it.
extern char* propEnd;

// GetBuffer: every attribute that objectClass allows (or those of the property list), in name
// order, with the values fullName holds. Returns 0 or the code of the failure, after its
// message.
int16_t GetBuffer(DSContextHandle context, const char* fullName, const char* objectClass);
// The attribute names className allows, sorted into name order in the property-name buffer;
// propCnt receives how many. Returns 0 or the code of the failure, after PrintError.
int16_t ReadProperty(DSContextHandle context, const char* className, int16_t* propCnt);
// ReadBuffer: hands every value of every attribute in the read result buf to DisplayAttribute,
// or prints "[Not displayed]" for a value the options keep off the report. Returns 0 or the
// code of the failure, after PrintError.
int16_t ReadBuffer(DSContextHandle context, const char* fullName, Buf_T* buf);
