// Not yet built: stand-ins so that the program links.
#include "tool/walk/server_list.h"

int16_t BuildServerList(DSContextHandle /*context*/) { return 0; }
