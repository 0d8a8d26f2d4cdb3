// Completion codes as text: the table lookup and the line PrintError shows on the screen.
#include "tool/dserrors/dserrors.h"

#include "platform/console.h"
#include "tool/dserrors/error_table.h"

#include <cstdio>

const char* ErrorMessage(int16_t errorCode) {
    for (size_t i = 0; i < errorTableSize; ++i) {
        if (errorTable[i].code == errorCode)
            return errorTable[i].text;
    }
    return nullptr;
}

namespace {
// The code widened to 32 bits with its sign: -700 shows as FFFFFD44.
unsigned long WidenedCode(int16_t errorCode) {
    return static_cast<unsigned long>(static_cast<uint32_t>(static_cast<int32_t>(errorCode)));
}
} // namespace

void PrintError(int16_t errorCode) {
    ConsolePrintf("\nDSERR: ");
    const char* text = ErrorMessage(errorCode);
    if (text != nullptr) {
        ConsolePrintf("%s", text);
        return;
    }
    ConsolePrintf("Error code: 0x%lX", WidenedCode(errorCode));
}

void FormatFailure(char* text, size_t size, const char* what, int16_t errorCode) {
    const char* message = ErrorMessage(errorCode);
    if (message != nullptr)
        std::snprintf(text, size, "%s: %s (%d)", what, message, errorCode);
    else
        std::snprintf(text, size, "%s: Error code: 0x%lX (%d)", what, WidenedCode(errorCode),
                      errorCode);
}
