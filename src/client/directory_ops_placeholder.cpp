// Not yet built: stand-ins so that the program links.
#include "platform/client_sdk.h"

DSCCODE DSAllocBuf(uint32_t /*size*/, Buf_T** /*buf*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSFreeBuf(Buf_T* /*buf*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSInitBuf(DSContextHandle /*context*/, uint32_t /*operation*/, Buf_T* /*buf*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSPutAttrName(DSContextHandle /*context*/, Buf_T* /*buf*/, const char* /*attrName*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSAbbreviateName(DSContextHandle /*context*/, const char* /*inName*/, char* /*abbreviatedName*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSList(DSContextHandle /*context*/, const char* /*object*/, int32_t* /*iterationHandle*/, Buf_T* /*subordinates*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSGetObjectCount(DSContextHandle /*context*/, Buf_T* /*buf*/, uint32_t* /*objectCount*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSGetObjectName(DSContextHandle /*context*/, Buf_T* /*buf*/, char* /*objectName*/, uint32_t* /*attrCount*/, Object_Info_T* /*objectInfo*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSReadObjectInfo(DSContextHandle /*context*/, const char* /*object*/, char* /*distinguishedName*/, Object_Info_T* /*objectInfo*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSGetPartitionRoot(DSContextHandle /*context*/, const char* /*objectName*/, char* /*partitionRoot*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSRead(DSContextHandle /*context*/, const char* /*object*/, uint32_t /*infoType*/, uint8_t /*allAttrs*/, Buf_T* /*attrNames*/, int32_t* /*iterationHandle*/, Buf_T* /*objectInfo*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSGetAttrCount(DSContextHandle /*context*/, Buf_T* /*buf*/, uint32_t* /*attrCount*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSGetAttrName(DSContextHandle /*context*/, Buf_T* /*buf*/, char* /*attrName*/, uint32_t* /*attrValCount*/, uint32_t* /*syntaxID*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSComputeAttrValSize(DSContextHandle /*context*/, Buf_T* /*buf*/, uint32_t /*syntaxID*/, uint32_t* /*attrValSize*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSGetAttrVal(DSContextHandle /*context*/, Buf_T* /*buf*/, uint32_t /*syntaxID*/, void* /*attrVal*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSReadAttrDef(DSContextHandle /*context*/, uint32_t /*infoType*/, uint8_t /*allAttrs*/, Buf_T* /*attrNames*/, int32_t* /*iterationHandle*/, Buf_T* /*attrDefs*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSGetAttrDef(DSContextHandle /*context*/, Buf_T* /*buf*/, char* /*attrName*/, Attr_Info_T* /*attrInfo*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSReadClassDef(DSContextHandle /*context*/, uint32_t /*infoType*/, uint8_t /*allClasses*/, Buf_T* /*classNames*/, int32_t* /*iterationHandle*/, Buf_T* /*classDefs*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSGetClassDefCount(DSContextHandle /*context*/, Buf_T* /*buf*/, uint32_t* /*classDefCount*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSGetClassDef(DSContextHandle /*context*/, Buf_T* /*buf*/, char* /*className*/, Class_Info_T* /*classInfo*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSGetClassItemCount(DSContextHandle /*context*/, Buf_T* /*buf*/, uint32_t* /*itemCount*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSGetClassItem(DSContextHandle /*context*/, Buf_T* /*buf*/, char* /*itemName*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSAllocFilter(Filter_Cursor_T** /*cursor*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSAddFilterToken(Filter_Cursor_T* /*cursor*/, uint32_t /*token*/, const void* /*value*/, uint32_t /*syntax*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSPutFilter(DSContextHandle /*context*/, Buf_T* /*buf*/, Filter_Cursor_T* /*cursor*/, FilterValueFree /*freeValue*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSFreeFilter(Filter_Cursor_T* /*cursor*/, FilterValueFree /*freeValue*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSSearch(DSContextHandle /*context*/, const char* /*baseObjectName*/, uint32_t /*scope*/, uint8_t /*searchAliases*/, Buf_T* /*filter*/, uint32_t /*infoType*/, uint8_t /*allAttrs*/, Buf_T* /*attrNames*/, int32_t* /*iterationHandle*/, int32_t /*countObjectsToSearch*/, int32_t* /*countObjectsSearched*/, Buf_T* /*objectInfo*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSListPartitions(DSContextHandle /*context*/, int32_t* /*iterationHandle*/, const char* /*server*/, Buf_T* /*partitions*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSGetServerName(DSContextHandle /*context*/, Buf_T* /*buf*/, char* /*serverName*/, uint32_t* /*partitionCount*/) { return ERR_SYSTEM_ERROR; }
DSCCODE DSGetPartitionInfo(DSContextHandle /*context*/, Buf_T* /*buf*/, char* /*partitionName*/, uint32_t* /*replicaType*/) { return ERR_SYSTEM_ERROR; }
