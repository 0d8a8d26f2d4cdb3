// Not yet built: stand-ins so that the program links.
#include "tool/dserrors/dserrors.h"

void PrintError(int16_t /*errorCode*/) {}
const char* ErrorMessage(int16_t /*errorCode*/) { return nullptr; }
