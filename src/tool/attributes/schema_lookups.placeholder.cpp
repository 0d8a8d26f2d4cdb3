// Not yet built: stand-ins so that the program links.
#include "tool/attributes/schema_lookups.h"

int16_t GetSyntaxID(DSContextHandle /*context*/, const char* /*attr*/, uint32_t* /*syntaxID*/, uint32_t* /*aFlags*/) { return 0; }
int16_t GetObjectClass(DSContextHandle /*context*/, const char* /*DSname*/, char* /*objectClass*/) { return 0; }
int16_t ReadClassDef(DSContextHandle /*context*/, const char* /*DSobject*/, int16_t* /*count*/) { return 0; }
int16_t ComputeBufferSize(DSContextHandle /*context*/, const char* /*DSobject*/, int16_t* /*totalItems*/, uint16_t* /*bufferSize*/, uint32_t* /*cFlags*/, int16_t /*recurse*/) { return 0; }
