// Abbreviating a name relative to the context's name context.
#include "client/client_state.h"
#include "client/ops/op_support.h"

using namespace treescan::client;

// Relative to the name context [Root] nothing can be left out: the abbreviation is the
// canonical full name.
DSCCODE DSAbbreviateName(DSContextHandle context, const char* inName, char* abbreviatedName) {
    if (DSCCODE code = CheckCall("DSAbbreviateName", context, inName && abbreviatedName))
        return code;
    const Directory& directory = State().directory;
    size_t object = directory.Resolve(inName);
    if (object == NO_OBJECT)
        return ERR_NO_SUCH_ENTRY;
    return CopyOut(directory.objects[object].fullName, abbreviatedName, kNameBytes);
}
