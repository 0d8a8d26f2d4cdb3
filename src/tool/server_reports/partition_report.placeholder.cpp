// Not yet built: stand-ins so that the program links.
#include "tool/server_reports/partition_report.h"

int DisplayPartition(DSContextHandle /*context*/, const char* /*dnName*/) { return 0; }
