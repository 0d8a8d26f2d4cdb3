// From a Volume object to its host server's connection and the physical volume's name.
#pragma once

#include "platform/client_sdk.h"

// The "Host Server" and "Host Resource Name" values of the Volume object fullName, into
// 256-byte buffers. A name that does not fit is refused (ERR_DN_TOO_LONG), not cut. A failure's
// code is printed through PrintError and returned.
int GetPhysicalVolume(DSContextHandle context, const char* fullName, char* hostServer,
                      char* hostResource);
// The first "Network Address" value of the server object fullName into serverAddress; its bytes
// stay valid until the next call.
int GetServerAddress(DSContextHandle context, const char* fullName, Net_Address_T* serverAddress);
// The workstation's connection to the server at serverAddress, opened when there is none.
// NO_CONNECTION_TO_SERVER for an empty address.
int EstablishServerConnection(Net_Address_T serverAddress, NetConnHandle* conHandle);
