#include "tool/app/root_context.h"

int16_t CreateRootContext(DSContextHandle* context) {
    *context = DSCreateContext();
    if (*context == static_cast<DSContextHandle>(static_cast<int32_t>(ERR_CONTEXT_CREATION)))
        return ERR_CONTEXT_CREATION;
    int16_t ccode = DSSetContext(*context, DCK_NAME_CONTEXT, "[Root]");
    if (ccode == 0) {
        uint32_t flags = 0;
        ccode = DSGetContext(*context, DCK_FLAGS, &flags);
        if (ccode >= 0) {
            flags &= ~(DCV_DEREF_ALIASES | DCV_TYPELESS_NAMES);
            ccode = DSSetContext(*context, DCK_FLAGS, &flags);
        }
        ccode = ccode < 0 ? ccode : 0;
    }
    if (ccode != 0)
        DSFreeContext(*context);
    return ccode;
}
