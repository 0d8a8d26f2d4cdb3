// Not yet built: stand-ins so that the program links.
#include "tool/values/network_address.h"

int16_t FormatNetworkAddress(const Net_Address_T* /*netAddress*/, char* /*dest*/) { return 0; }
