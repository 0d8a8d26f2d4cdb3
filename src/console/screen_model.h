// What a text screen shows: a glyph and an attribute in each cell, and the cursor, kept up to date
// through what is written as CursorTracker describes (a line feed on the bottom row scrolls the
// cells up). A glyph is the bytes of one character: one byte, or a UTF-8 sequence when the bytes
// that continue it are added to it. Unwritten and cleared cells hold a blank.
#pragma once

#include "console/cursor_tracker.h"

#include <string>
#include <string_view>
#include <vector>

namespace treescan::console {

class ScreenModel {
  public:
    // All cells blank in attribute.
    ScreenModel(int width, int height, int attribute);

    const CursorTracker& Cursor() const { return cursor_; }
    int Width() const { return cursor_.Width(); }
    int Height() const { return cursor_.Height(); }

    // The glyph and the attribute of a cell (column 1..Width, row 1..Height); outside the screen
    // an empty glyph and -1.
    std::string_view Glyph(int column, int row) const;
    int Attribute(int column, int row) const;

    // One byte at the cursor: a glyph fills its cell in attribute, other bytes move the cursor.
    void Put(unsigned char byte, int attribute);
    // A byte that continues the glyph put last (the rest of a UTF-8 sequence).
    void Continue(unsigned char byte);
    void MoveTo(int column, int row);
    // Blanks in attribute: the whole screen (the cursor goes to 1, 1), or the cursor's row from the
    // cursor on.
    void Clear(int attribute);
    void ClearToEndOfRow(int attribute);
    // A new size: the cells that still fit keep what they show; the others are blank in attribute.
    void Resize(int width, int height, int attribute);

  private:
    struct Cell {
        std::string glyph = " ";
        int attribute = 0;
    };

    bool Inside(int column, int row) const;
    size_t Index(int column, int row) const;
    void Scroll(int attribute);

    static constexpr size_t kNoGlyph = static_cast<size_t>(-1);

    CursorTracker cursor_;
    std::vector<Cell> cells_;     // row after row
    size_t lastGlyph_ = kNoGlyph; // the cell of the glyph put last
};

} // namespace treescan::console
