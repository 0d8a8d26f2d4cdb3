// What the report lacks: every place where the walk, or the client, left objects or values out
// of it, one place and reason a record, listed after the totals. A run that records any ends
// with exit code 3.
#pragma once

#include "platform/client_sdk.h"

#include <cstddef>
#include <cstdint>

constexpr size_t OMISSION_REASON_BYTES = MAX_OMISSION_REASON_CHARS + 1;

typedef struct _Omission {
    char place[MAX_DN_CHARS + 2]; // a full name as the walk forms it (257 characters at most)
    char reason[OMISSION_REASON_BYTES];
    uint32_t count; // objects or values left out; 0 when not known
    struct _Omission* next;
} Omission_T;

// The records in the order first made.
extern Omission_T* firstOmission;
// Records that could not be made for want of memory.
extern uint32_t lostOmissions;

// Records that count objects or values at place were left out for reason (texts longer than
// their fields are cut between characters). A place and reason recorded before get count added.
void AddOmission(const char* place, const char* reason, uint32_t count);
// The records made and those lost.
uint32_t OmissionCount(void);
// Frees every record; none are held afterwards.
void FreeOmissions(void);
