/*
 * Collects several report pieces in one buffer, moving the size limit forward for each so that
 * every piece is cut on its own, and writes them together when room runs short.
 */
#include "tool/values/report_pieces.h"

#include "tool/report/report_output.h"

namespace {
// The current piece may hold as much as varprint's buffer, terminator included.
void OpenPiece(Report_Pieces_T* pieces) {
    pieces->text.size = pieces->text.used + VARPRINT_BUFFER_BYTES;
}
} // namespace

void StartReportPieces(Report_Pieces_T* pieces, char* buffer, size_t capacity) {
    StartValueText(&pieces->text, buffer, capacity);
    pieces->capacity = capacity;
    OpenPiece(pieces);
}

void NextReportPiece(Report_Pieces_T* pieces) {
    // Writing first guarantees that the limit OpenPiece sets stays within the buffer.
    if (pieces->capacity - pieces->text.used < VARPRINT_BUFFER_BYTES)
        WriteReportPieces(pieces);
    OpenPiece(pieces);
}

void WriteReportPieces(Report_Pieces_T* pieces) {
    if (pieces->text.used > 0)
        PrintText(std::string_view(pieces->text.text, pieces->text.used));
    pieces->text.used = 0;
    pieces->text.text[0] = '\0';
    OpenPiece(pieces);
}
