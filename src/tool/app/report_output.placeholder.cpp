// Not yet built: stand-ins so that the program links.
#include "tool/app/report_output.h"

int varprint(const char* /*format*/, ...) { return 0; }
void PrintCentered(const char* /*source*/) {}
