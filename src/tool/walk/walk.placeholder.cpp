// Not yet built: stand-ins so that the program links.
#include "tool/walk/walk.h"

int16_t ListObjects(DSContextHandle /*context*/, const char* /*baseObject*/) { return 0; }
