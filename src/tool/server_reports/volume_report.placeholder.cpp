// Not yet built: stand-ins so that the program links.
#include "tool/server_reports/volume_report.h"

int DisplayVolume(DSContextHandle /*context*/, const char* /*DSObject*/) { return 0; }
