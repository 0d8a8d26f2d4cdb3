// Not yet built: stand-ins so that the program links.
#include "tool/app/run.h"

int TreescanRun(void) { return 0; }
int InitUnicode(void) { return 0; }
