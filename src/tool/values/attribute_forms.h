// The layouts of the attribute value display for the syntaxes that take more than one line of
// code: right-aligned values, octet strings, addresses, paths, access control entries, streams.
#pragma once

#include "platform/client_sdk.h"

// The value text on the attribute's header line, right-aligned so that the first value ends in
// column 79; a multi-valued attribute adds " [nn]" with the value number.
void PrintRightAligned(const char* text, int16_t valueNumber, const char* attrName,
                       uint32_t attrFlags);

// An octet string: a time map, a printer configuration, a bindery property or a plain dump,
// by the attribute's name. Returns -7 for a time map of the wrong length, which is not shown
// (PrintTimeMap), else 0.
int16_t DisplayOctetString(int16_t valueNumber, const Octet_String_T* value, const char* attrName,
                           uint32_t attrFlags);

// One value of the syntax each is named for, numbered valueNumber.
void DisplayNetAddress(int16_t valueNumber, const Net_Address_T* value, uint32_t attrFlags);
void DisplayReplicaPointer(int16_t valueNumber, const Replica_Pointer_T* value);
void DisplayPath(int16_t valueNumber, const Path_T* value);
void DisplayObjectACL(int16_t valueNumber, const Object_ACL_T* value);

// Opens the attribute's stream and shows its text; returns the code of a failed open (after
// its console message), else 0. A text that a failed read cuts short is recorded as a value the
// report lacks (report/omissions.h).
int16_t DisplayStream(DSContextHandle context, const char* fullName, const char* attrName);

// Shows the text read from an open stream, line by line, until its end; a failed read ends the
// text with a console message. The handle stays open. Returns 0, or the errno of the failed read.
int PrintStreamText(int fileHandle);
