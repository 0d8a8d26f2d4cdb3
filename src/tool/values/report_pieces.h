// Report text of several varprint calls put together by hand and written at once: each piece is
// cut where varprint would cut it, so the report is the same as from the calls one by one.
#pragma once

#include "tool/values/value_text.h"

#include <cstddef>

typedef struct _Report_Pieces {
    Value_Text_T text; // the pieces so far; its size ends the current piece
    size_t capacity;   // bytes of the buffer
} Report_Pieces_T;

// Starts with no text in buffer, which holds capacity bytes, at least VARPRINT_BUFFER_BYTES.
// The first piece starts here.
void StartReportPieces(Report_Pieces_T* pieces, char* buffer, size_t capacity);

// Starts the text of the next varprint call. When the rest of the buffer could not hold a whole
// one, what is held is written first.
void NextReportPiece(Report_Pieces_T* pieces);

// Writes what is held (through PrintText) and starts over.
void WriteReportPieces(Report_Pieces_T* pieces);
