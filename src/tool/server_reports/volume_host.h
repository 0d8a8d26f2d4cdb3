// From a Volume object to its host server's connection and the physical volume's name.
#pragma once

#include "platform/client_sdk.h"

// hostServer and hostResource are 256-byte buffers.
int GetPhysicalVolume(DSContextHandle context, const char* fullName, char* hostServer,
                      char* hostResource);
// Fills serverAddress; its bytes stay valid until the next call.
int GetServerAddress(DSContextHandle context, const char* fullName, Net_Address_T* serverAddress);
int EstablishServerConnection(Net_Address_T serverAddress, NetConnHandle* conHandle);
