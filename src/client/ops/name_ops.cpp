// Abbreviating a name relative to the context's name context.
#include "client/ops/op_call.h"
#include "client/ops/op_guard.h"
#include "client/ops/op_support.h"
#include "client/ops/state/client_state.h"

using namespace treescan::client;

// Relative to the name context [Root] nothing can be left out: the abbreviation is the
// canonical full name.
DSCCODE DSAbbreviateName(DSContextHandle context, const char* inName, char* abbreviatedName) {
    return Guarded([&]() -> DSCCODE {
        if (DSCCODE code = OpCall("DSAbbreviateName")
                               .InContext(context)
                               .Pointers(inName && abbreviatedName)
                               .Check())
            return code;
        Directory& directory = Served();
        ObjectId object = kNoObject;
        if (DSCCODE code = ResolveExisting(directory, inName, object))
            return code;
        ObjectInfo info;
        if (DSCCODE code = directory.Info(object, info))
            return code;
        return CopyOut(info.fullName, abbreviatedName, kNameBytes);
    });
}
