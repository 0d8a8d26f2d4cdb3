// Not yet built: stand-ins so that the program links.
#include "tool/values/printer_config.h"

int PrintPrinterConfig(const NetPS_PConfig& /*pConfig*/) { return 0; }
