// Not yet built: stand-ins so that the program links.
#include "tool/walk/object_header.h"

int16_t DisplayObject(DSContextHandle /*context*/, const char* /*DSobject*/) { return 0; }
