// Not yet built: stand-ins so that the program links.
#include "tool/values/attribute_display.h"

int16_t DisplayAttribute(DSContextHandle /*context*/, int16_t /*count*/, uint32_t /*syntax*/, void* /*ptr*/, const char* /*objectName*/, const char* /*attrName*/, uint32_t /*attrFlags*/) { return 0; }
