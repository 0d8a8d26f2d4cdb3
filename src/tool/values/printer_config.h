// A print-server printer configuration, field by field with every code in words.
#pragma once

#include "platform/client_sdk.h"

// Prints the configuration's fields, each code in words. Always returns 0.
int PrintPrinterConfig(const NetPS_PConfig& pConfig);
