// The list of every "File Server" object of the tree, built once before the walk.
#pragma once

#include "platform/client_sdk.h"

int16_t BuildServerList(DSContextHandle context);
