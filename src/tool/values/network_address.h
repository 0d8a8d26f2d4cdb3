// A network address as one line of text, laid out by its type.
#pragma once

#include "platform/client_sdk.h"

// dest holds 257 characters.
int16_t FormatNetworkAddress(const Net_Address_T* netAddress, char* dest);
