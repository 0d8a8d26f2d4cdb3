#include "tool/app/starting_object.h"

#include "platform/console.h"
#include "tool/app/root_context.h"
#include "tool/common/names.h"
#include "tool/dserrors/dserrors.h"

#include <cstdio>
#include <cstring>
#include <string_view>

int16_t CheckStartingObject(const char* typed, char* name, size_t size) {
    DSContextHandle context = 0;
    int16_t ccode = CreateRootContext(&context);
    if (ccode != 0)
        return ccode;
    char fullName[MAX_DN_CHARS + 1] = "";
    Object_Info_T info{};
    ccode = DSReadObjectInfo(context, typed, fullName, &info);
    DSFreeContext(context);
    if (ccode != 0)
        return ccode;
    std::string_view asTyped(typed);
    if (asTyped.size() > 1 && asTyped.back() == '.')
        asTyped.remove_suffix(1);
    const bool sameName = NamesEqualIgnoringCase(asTyped, fullName);
    snprintf(name, size, "%s", sameName ? typed : fullName);
    return 0;
}

void ShowRefusedStartingObject(const char* typed, int16_t code, int row) {
    const char* reason = ErrorMessage(code);
    ConsoleGotoXY(1, row);
    ConsoleClearToEndOfRow();
    ConsolePrintf("Refused: \"%s\": %s (%d)", typed, reason != nullptr ? reason : "Error", code);
    ConsoleGotoXY(1, row + 1);
    ConsoleClearToEndOfRow();
    ConsolePrintf(
        "Type a full name (OU=Sales.O=Acme) or an LDAP DN (ou=Sales,o=Acme); empty: root");
}
