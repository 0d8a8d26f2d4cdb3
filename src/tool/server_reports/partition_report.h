// The file servers that hold a replica of a partition, with the replica types.
#pragma once

#include "platform/client_sdk.h"

constexpr int16_t ERR_NO_FILE_SERVER = -15;

int DisplayPartition(DSContextHandle context, const char* fullName);
