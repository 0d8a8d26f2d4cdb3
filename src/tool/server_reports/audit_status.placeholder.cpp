// Not yet built: stand-ins so that the program links.
#include "tool/server_reports/audit_status.h"

int DisplayAuditStatus(DSContextHandle /*context*/, const char* /*DSobject*/) { return 0; }
