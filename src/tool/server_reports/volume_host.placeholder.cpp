// Not yet built: stand-ins so that the program links.
#include "tool/server_reports/volume_host.h"

int GetPhysicalVolume(DSContextHandle /*context*/, const char* /*DSObject*/, char* /*hostServer*/, char* /*hostResource*/) { return 0; }
int GetServerAddress(DSContextHandle /*context*/, const char* /*DSObject*/, Net_Address_T* /*serverAddress*/) { return 0; }
int EstablishServerConnection(Net_Address_T /*serverAddress*/, NWConnHandle* /*conHandle*/) { return 0; }
