// Not yet built: stand-ins so that the program links.
#include "platform/client_sdk.h"

DSCCODE NetCallsInit(void* /*reserved1*/, void* /*reserved2*/) { return ERR_SYSTEM_ERROR; }
char* NetLsetlocale(int /*category*/, const char* /*locale*/) { return nullptr; }
Llconv* NetLlocaleconv(Llconv* /*conventions*/) { return nullptr; }
DSCCODE NetInitUnicodeTables(int /*countryCode*/, int /*codePage*/) { return ERR_SYSTEM_ERROR; }
DSCCODE NetFreeUnicodeTables(void) { return ERR_SYSTEM_ERROR; }
DSContextHandle DSCreateContext(void) { return static_cast<DSContextHandle>(ERR_CONTEXT_CREATION); }
DSCCODE DSFreeContext(DSContextHandle /*context*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSGetContext(DSContextHandle /*context*/, int /*key*/, void* /*value*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSSetContext(DSContextHandle /*context*/, int /*key*/, const void* /*value*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSOpenStream(DSContextHandle /*context*/, const char* /*objectName*/, const char* /*attrName*/, uint32_t /*flags*/, int* /*fileHandle*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSAuditGetObjectID(DSContextHandle /*context*/, const char* /*objectName*/, NWConnHandle* /*conn*/, uint32_t* /*objectID*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSGetContainerAuditStats(NWConnHandle /*conn*/, uint32_t /*objectID*/, NetContainerAuditStatus* /*status*/, uint16_t /*statusSize*/) { return ERR_SYSTEM_ERROR; }
DSCCODE NetGetConnectionIDFromAddress(uint8_t /*transportType*/, uint32_t /*addressLength*/, const uint8_t* /*address*/, NWConnHandle* /*conn*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSGetConnectionSlot(uint8_t /*connType*/, uint8_t /*transportType*/, uint32_t /*addressLength*/, const uint8_t* /*address*/, NWConnHandle* /*conn*/) { return ERR_SYSTEM_ERROR; }
DSCCODE NetGetVolumeNumber(NWConnHandle /*conn*/, const char* /*volumeName*/, uint16_t* /*volumeNumber*/) { return ERR_SYSTEM_ERROR; }
DSCCODE NetGetVolumeSegmentList(NWConnHandle /*conn*/, uint32_t /*volumeNumber*/, NetFSE_VOLUME_SEGMENT_LIST* /*segmentList*/) { return ERR_SYSTEM_ERROR; }
DSCCODE NetScanVolDiskRestrictions(NWConnHandle /*conn*/, uint8_t /*volumeNumber*/, uint32_t* /*sequence*/, NetVolumeRestrictions* /*restrictions*/) { return ERR_SYSTEM_ERROR; }
DSCCODE NetGetVolumeInfoWithNumber(NWConnHandle /*conn*/, uint16_t /*volumeNumber*/, char* /*volumeName*/, uint16_t* /*totalBlocks*/, uint16_t* /*sectorsPerBlock*/, uint16_t* /*availableBlocks*/, uint16_t* /*totalDirEntries*/, uint16_t* /*availableDirEntries*/, uint16_t* /*volIsRemovable*/) { return ERR_SYSTEM_ERROR; }
DSCCODE NetGetVolumeInfoByLevel(NWConnHandle /*conn*/, uint32_t /*volumeNumber*/, uint32_t /*infoLevel*/, NetFSE_VOLUME_INFO_BY_LEVEL* /*volumeInfo*/) { return ERR_SYSTEM_ERROR; }
