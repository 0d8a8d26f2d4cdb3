/*
 * Copies text to the output stream unchanged while a CursorTracker follows the same bytes, and
 * turns cursor moves that cannot go forward into line breaks.
 */
#include "console/plain_screen.h"

namespace treescan::console {

void PlainScreen::Write(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out_);
    for (char c : text) {
        if (cursor_.Put(static_cast<unsigned char>(c)).glyph)
            lineHoldsText_ = true;
        else if (c == '\n')
            lineHoldsText_ = false;
    }
}

void PlainScreen::BreakLine() {
    if (!lineHoldsText_)
        return;
    // Goes past the tracker on purpose: both callers set the cursor themselves right afterwards.
    std::fputc('\n', out_);
    lineHoldsText_ = false;
}

void PlainScreen::Clear() {
    BreakLine();
    cursor_.MoveTo(1, 1);
}

void PlainScreen::GotoXY(int column, int row) {
    if (row != cursor_.Y() || column < cursor_.X())
        BreakLine();
    cursor_.MoveTo(column, row);
}

} // namespace treescan::console
