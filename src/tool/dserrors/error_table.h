// The table of completion codes and their messages, one entry per code.
#pragma once

#include <cstddef>
#include <cstdint>

typedef struct _Error_Entry {
    int16_t code;
    const char* text;
} Error_Entry_T;

extern const Error_Entry_T errorTable[];
extern const size_t errorTableSize;
