// The file-system statistics of volume-information levels 1 and 2, one report line per field.
#pragma once

#include "platform/client_sdk.h"

#include <cstddef>

void PrintVolumeLevel1(const VOLUME_INFO_BY_LEVEL_DEF* volInfo1);
void PrintVolumeLevel2(const VOLUME_INFO_BY_LEVEL_DEF2* volInfo2);

// The ctime form of seconds since 1970 in local time: "Wed Jan  2 02:03:55 1980\n".
void FormatCtimeText(int64_t seconds, char* dest, size_t size);
