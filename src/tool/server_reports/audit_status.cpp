#include "tool/server_reports/audit_status.h"

#include "platform/console.h"
#include "tool/dserrors/dserrors.h"
#include "tool/report/report_output.h"
#include "tool/report/run_settings.h"

int DisplayAuditStatus(DSContextHandle context, const char* fullName) {
    NetConnHandle conHandle = 0;
    uint32_t objectID = 0;
    NetContainerAuditStatus dsStatus{};

    DSCCODE ccode = DSAuditGetObjectID(context, fullName, &conHandle, &objectID);
    if (ccode == 0)
        ccode = DSGetContainerAuditStats(conHandle, objectID, &dsStatus,
                                         static_cast<uint16_t>(sizeof dsStatus));
    if (ccode != 0) {
        // Straight to the screen: a report file never shows this failure. A directory that
        // publishes no audit status fails every container alike: the failure is shown again
        // only when its code differs from the one shown last.
        if (ccode != auditFailureShown) {
            ConsolePrintf("\nDisplayAuditStatus:  Error reading audit status.");
            PrintError(ccode);
            auditFailureShown = ccode;
        }
        return 0;
    }
    varprint("\n         audited: %s", dsStatus.auditingEnabledFlag != 0 ? "YES" : "NO");
    return 0;
}
