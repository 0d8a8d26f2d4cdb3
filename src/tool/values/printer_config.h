// A print-server printer configuration, field by field with every code in words.
#pragma once

#include "platform/client_sdk.h"

int PrintPrinterConfig(const NetPS_PConfig& pConfig);
