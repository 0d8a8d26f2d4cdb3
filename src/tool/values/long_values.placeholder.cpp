// Not yet built: stand-ins so that the program links.
#include "tool/values/long_values.h"

int16_t PrintLongString(int16_t /*LM*/, int16_t /*RM*/, const char* /*source*/) { return 0; }
int16_t PrintLongOctet(int16_t /*LM*/, uint32_t /*len*/, const uint8_t* /*source*/) { return 0; }
int16_t PrintTimeMap(int16_t /*LM*/, uint32_t /*len*/, const uint8_t* /*source*/) { return 0; }
int16_t FormatInterval(uint32_t /*interval*/, char* /*dest*/) { return 0; }
