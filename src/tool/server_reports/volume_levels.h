// The file-system statistics of volume-information levels 1 and 2, one report line per field.
#pragma once

#include "platform/client_sdk.h"

// One report line per field of the level's record.
void PrintVolumeLevel1(const VOLUME_INFO_BY_LEVEL_DEF* volInfo1);
void PrintVolumeLevel2(const VOLUME_INFO_BY_LEVEL_DEF2* volInfo2);
