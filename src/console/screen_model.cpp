/*
 * Keeps the cells in one vector, row after row, and lets a CursorTracker decide where each byte
 * lands and when the screen scrolls. The index of the glyph put last links a UTF-8 lead byte to
 * the bytes that continue it; operations that blank or shift cells forget that index, so a late
 * byte cannot join the wrong cell.
 */
#include "console/screen_model.h"

#include <algorithm>

namespace treescan::console {

ScreenModel::ScreenModel(int width, int height, int attribute) : cursor_(width, height) {
    cells_.assign(static_cast<size_t>(Width() * Height()), Cell{" ", attribute});
}

bool ScreenModel::Inside(int column, int row) const {
    return column >= 1 && column <= Width() && row >= 1 && row <= Height();
}

// Columns and rows count from 1: at width 80, column 3 of row 2 is index 82. Nothing is checked
// here, so the position must already be inside the screen.
size_t ScreenModel::Index(int column, int row) const {
    return static_cast<size_t>((row - 1) * Width() + column - 1);
}

std::string_view ScreenModel::Glyph(int column, int row) const {
    if (!Inside(column, row))
        return {};
    return cells_[Index(column, row)].glyph;
}

int ScreenModel::Attribute(int column, int row) const {
    if (!Inside(column, row))
        return -1;
    return cells_[Index(column, row)].attribute;
}

void ScreenModel::Put(unsigned char byte, int attribute) {
    CursorTracker::Effect effect = cursor_.Put(byte);
    // Scrolling has to come before the store: afterwards it would shift the new glyph up a row and
    // reset lastGlyph_.
    if (effect.scrolled)
        Scroll(attribute);
    if (effect.glyph) {
        lastGlyph_ = Index(effect.column, effect.row);
        cells_[lastGlyph_] = Cell{std::string(1, static_cast<char>(byte)), attribute};
    }
}

// For the bytes C3 A9, Put stores C3 in a cell and this appends A9 to it, leaving the cursor
// alone. With no glyph to continue, the byte is dropped.
void ScreenModel::Continue(unsigned char byte) {
    if (lastGlyph_ != kNoGlyph)
        cells_[lastGlyph_].glyph += static_cast<char>(byte);
}

void ScreenModel::MoveTo(int column, int row) {
    cursor_.MoveTo(column, row);
}

void ScreenModel::Clear(int attribute) {
    std::fill(cells_.begin(), cells_.end(), Cell{" ", attribute});
    cursor_.MoveTo(1, 1);
    lastGlyph_ = kNoGlyph;
}

void ScreenModel::ClearToEndOfRow(int attribute) {
    for (int column = cursor_.X(); column <= Width(); ++column)
        cells_[Index(column, cursor_.Y())] = Cell{" ", attribute};
    lastGlyph_ = kNoGlyph;
}

void ScreenModel::Scroll(int attribute) {
    auto rowLength = static_cast<std::ptrdiff_t>(Width());
    // The ranges overlap, which a front-to-back move allows because the target begins before the
    // source. The bottom row is then left with moved-from cells until the fill blanks it.
    std::move(cells_.begin() + rowLength, cells_.end(), cells_.begin());
    std::fill(cells_.end() - rowLength, cells_.end(), Cell{" ", attribute});
    lastGlyph_ = kNoGlyph;
}

void ScreenModel::Resize(int width, int height, int attribute) {
    const int oldWidth = Width();
    const int oldHeight = Height();
    // The old cells and width are set aside first, because Width() and Index() follow the new size
    // once cursor_ is resized. Going from width 80 to 100, the first cell of row 2 moves from
    // index 80 to index 100.
    std::vector<Cell> old = std::move(cells_);
    cursor_.Resize(width, height);
    cells_.assign(static_cast<size_t>(Width() * Height()), Cell{" ", attribute});
    for (int row = 1; row <= std::min(oldHeight, Height()); ++row)
        for (int column = 1; column <= std::min(oldWidth, Width()); ++column)
            cells_[Index(column, row)] =
                std::move(old[static_cast<size_t>((row - 1) * oldWidth + column - 1)]);
    lastGlyph_ = kNoGlyph;
}

} // namespace treescan::console
