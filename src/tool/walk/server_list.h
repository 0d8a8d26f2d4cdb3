// The list of every "File Server" object of the tree, built once before the walk.
#pragma once

#include "platform/client_sdk.h"

// BuildServerList: searches the tree for every "File Server" object and appends each name to
// the list at firstServer. Returns 0 or the code of the failure, after its message.
int16_t BuildServerList(DSContextHandle context);
