/*
 * Writes a fixed table of text rows through varprint, one call per row and in table order, so the
 * layout lives entirely in the strings.
 */
#include "tool/app/legend.h"

#include "platform/console.h"
#include "tool/report/report_output.h"
#include "tool/report/run_settings.h"

namespace {

// Each row opens with its line break instead of ending with one, so a lone "\n" after a text row
// yields a blank line before the next.
const char* const legendLines[] = {
    "\n        This program uses the following non-standard abbreviations.",
    "\n",
    "\n    For Attributes             For Classes                 SMS Rights",
    "\n   Sv   Single Valued      C    Container Class            A   Admin",
    "\n   Z    Sized              E    Effective Class            D   Delete",
    "\n   Nr   Nonremovable       Nr   Nonremovable               N   Rename",
    "\n   Ro   Read Only          An   Ambiguous Naming           R   Restore",
    "\n   H    Hidden             Ac   Ambiguous Containment      B   Backup",
    "\n   St   String                                             S   Scan",
    "\n   Y    Sync Immediate",
    "\n   Pr   Public Read            For Objects",
    "\n   Sr   Server Read        A    Alias",
    "\n   W    Write Managed      P    Partition Root",
    "\n   Rp   SF per Replica     C    Container Entry",
    "\n",
};

} // namespace

void PrintLegend(void) {
    // With file output the options screen stays visible.
    if (printToFile == 0)
        ConsoleClearScreen();
    for (const char* line : legendLines)
        varprint("%s", line);
}
