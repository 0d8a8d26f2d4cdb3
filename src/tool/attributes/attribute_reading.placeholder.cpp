// Not yet built: stand-ins so that the program links.
#include "tool/attributes/attribute_reading.h"

int16_t GetBuffer(DSContextHandle /*context*/, const char* /*DSname*/, const char* /*objectClass*/) { return 0; }
int16_t ReadProperty(DSContextHandle /*context*/, const char* /*DSobject*/, int16_t* /*propCnt*/) { return 0; }
int16_t ReadBuffer(DSContextHandle /*context*/, const char* /*DSobject*/, Buf_T* /*buf*/) { return 0; }
char* propBuf = nullptr;
char* propPtr = nullptr;
