// The file servers that hold a replica of a partition, with the replica types.
#pragma once

#include "platform/client_sdk.h"

constexpr int16_t ERR_NO_FILE_SERVER = -15;

// DisplayPartition: one "partition info" line for every server of the file-server list that
// holds a replica of the partition rooted at fullName, with the replica type. Returns
// ERR_NO_FILE_SERVER when the list is empty, else 0 or the code of a failed listing.
int DisplayPartition(DSContextHandle context, const char* fullName);
