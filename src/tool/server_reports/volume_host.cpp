#include "tool/server_reports/volume_host.h"

#include "tool/common/ds_buffers.h"
#include "tool/common/names.h"
#include "tool/dserrors/dserrors.h"

#include <cstring>
#include <vector>

namespace {

constexpr size_t HOST_NAME_BYTES = 256; // the caller's hostServer and hostResource buffers

// Reads the named attributes of fullName and hands every value to take, buffer by buffer. Both
// DS buffers and every value's memory are given back before it returns; a failure's code is
// printed through PrintError and returned.
DSCCODE ReadAttributeValues(DSContextHandle context, const char* fullName,
                            const char* const* matchNames, size_t nameCount, TakeValue_T take,
                            void* target) {
    int32_t iterHandle = NO_MORE_ITERATIONS;
    Buf_T* readBuf = nullptr;
    Buf_T* inBuf = nullptr;
    DSCCODE ccode = AllocBufPair(nullptr, "readBuf", &readBuf, "inBuf", &inBuf, nullptr);
    if (ccode != 0) {
        PrintError(ccode);
        return ccode;
    }
    ccode = DSInitBuf(context, DSV_READ, inBuf);
    for (size_t n = 0; ccode == 0 && n < nameCount; ++n)
        ccode = DSPutAttrName(context, inBuf, matchNames[n]);
    while (ccode == 0) {
        ccode = DSRead(context, fullName, DS_ATTRIBUTE_VALUES, 0, inBuf, &iterHandle, readBuf);
        if (ccode == 0)
            ccode = TakeBufferValues(context, readBuf, nullptr, take, target);
        if (iterHandle == NO_MORE_ITERATIONS)
            break;
    }
    FreeBufPair(readBuf, inBuf);
    if (ccode != 0)
        PrintError(ccode);
    return ccode;
}

// Copies a text value with its terminator into a HOST_NAME_BYTES buffer. A text that does not
// fit is refused rather than cut: a cut name would name another server or volume.
DSCCODE CopyHostName(const void* value, uint32_t attrSize, char* dest) {
    const char* text = static_cast<const char*>(value);
    size_t length = strnlen(text, attrSize);
    if (length >= HOST_NAME_BYTES)
        return ERR_DN_TOO_LONG;
    std::memcpy(dest, text, length);
    dest[length] = '\0';
    return 0;
}

struct Host_Names_T {
    char* hostServer;
    char* hostResource;
};

DSCCODE TakeHostName(const char* attrName, uint32_t valueIndex, uint32_t /*syntax*/, void* value,
                     uint32_t attrSize, void* target) {
    Host_Names_T* names = static_cast<Host_Names_T*>(target);
    if (valueIndex != 0)
        return 0;
    if (NamesEqualIgnoringCase(attrName, "Host Server"))
        return CopyHostName(value, attrSize, names->hostServer);
    if (NamesEqualIgnoringCase(attrName, "Host Resource Name"))
        return CopyHostName(value, attrSize, names->hostResource);
    return 0;
}

// The address bytes of the last GetServerAddress, owned here so that they outlive the value.
std::vector<uint8_t>& AddressStorage() {
    static std::vector<uint8_t> storage;
    return storage;
}

DSCCODE TakeServerAddress(const char* /*attrName*/, uint32_t valueIndex, uint32_t /*syntax*/,
                          void* value, uint32_t /*attrSize*/, void* target) {
    if (valueIndex != 0)
        return 0;
    const Net_Address_T* found = static_cast<const Net_Address_T*>(value);
    std::vector<uint8_t>& storage = AddressStorage();
    storage.assign(found->address, found->address + found->addressLength);
    Net_Address_T* serverAddress = static_cast<Net_Address_T*>(target);
    serverAddress->addressType = found->addressType;
    serverAddress->addressLength = found->addressLength;
    serverAddress->address = storage.data();
    return 0;
}

} // namespace

int GetPhysicalVolume(DSContextHandle context, const char* fullName, char* hostServer,
                      char* hostResource) {
    static const char* const matchNames[] = {"Host Server", "Host Resource Name"};
    Host_Names_T names = {hostServer, hostResource};
    return ReadAttributeValues(context, fullName, matchNames, 2, TakeHostName, &names);
}

int GetServerAddress(DSContextHandle context, const char* fullName, Net_Address_T* serverAddress) {
    static const char* const matchNames[] = {"Network Address"};
    return ReadAttributeValues(context, fullName, matchNames, 1, TakeServerAddress, serverAddress);
}

int EstablishServerConnection(Net_Address_T serverAddress, NetConnHandle* conHandle) {
    // A server object without a network address cannot be reached: no connection matches an
    // empty address and none can be made to it.
    if (serverAddress.addressLength == 0)
        return NO_CONNECTION_TO_SERVER;
    const uint8_t transportType = static_cast<uint8_t>(serverAddress.addressType & 0xFF);
    DSCCODE ccode = NetGetConnectionIDFromAddress(transportType, serverAddress.addressLength,
                                                  serverAddress.address, conHandle);
    if (ccode == INVALID_CONNECTION)
        ccode = DSGetConnectionSlot(NET_CONNECTION_TYPE_NEW, transportType,
                                    serverAddress.addressLength, serverAddress.address, conHandle);
    return ccode;
}
