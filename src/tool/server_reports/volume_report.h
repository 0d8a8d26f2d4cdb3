// The physical volume's figures, as its host file server reports them.
#pragma once

#include "platform/client_sdk.h"

int DisplayVolume(DSContextHandle context, const char* fullName);
