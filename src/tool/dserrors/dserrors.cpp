// Completion codes as text: the table lookup and the line PrintError shows on the screen.
#include "tool/dserrors/dserrors.h"

#include "platform/console.h"
#include "tool/dserrors/error_table.h"

const char* ErrorMessage(int16_t errorCode) {
    for (size_t i = 0; i < errorTableSize; ++i) {
        if (errorTable[i].code == errorCode)
            return errorTable[i].text;
    }
    return nullptr;
}

void PrintError(int16_t errorCode) {
    ConsolePrintf("\nDSERR: ");
    const char* text = ErrorMessage(errorCode);
    if (text != nullptr) {
        ConsolePrintf("%s", text);
        return;
    }
    // The code widened to 32 bits with its sign: -700 shows as FFFFFD44.
    ConsolePrintf("Error code: 0x%lX", static_cast<unsigned long>(
                                           static_cast<uint32_t>(static_cast<int32_t>(errorCode))));
}
