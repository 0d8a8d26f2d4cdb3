/*
 * Computes where each written byte leaves the cursor of a text screen. Put handles one byte and
 * reports its effect, while Resize and MoveTo keep the position within 1 to width and 1 to height,
 * and both drop a pending wrap.
 */
#include "console/cursor_tracker.h"

#include <algorithm>

namespace treescan::console {

namespace {

constexpr int kTabWidth = 8;

} // namespace

CursorTracker::CursorTracker(int width, int height) {
    Resize(width, height);
}

void CursorTracker::Resize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    MoveTo(x_, y_);
}

void CursorTracker::MoveTo(int column, int row) {
    x_ = std::clamp(column, 1, width_);
    y_ = std::clamp(row, 1, height_);
    wrapPending_ = false;
}

void CursorTracker::LineFeed(Effect& effect) {
    wrapPending_ = false;
    if (y_ < height_)
        ++y_;
    else
        effect.scrolled = true;
}

CursorTracker::Effect CursorTracker::Put(unsigned char byte) {
    Effect effect;
    switch (byte) {
    case '\0':
    case '\a':
        break;
    case '\n':
        x_ = 1;
        LineFeed(effect);
        break;
    case '\f':
    case '\v':
        LineFeed(effect);
        break;
    case '\r':
        x_ = 1;
        wrapPending_ = false;
        break;
    case '\b':
        x_ = std::max(x_ - 1, 1);
        wrapPending_ = false;
        break;
    case '\t':
        // Goes to the next stop: column 1 gives 9 and column 9 gives 17. At width 80, column 75
        // would give 81 and is held at 80.
        if (!wrapPending_)
            x_ = std::min(((x_ - 1) / kTabWidth + 1) * kTabWidth + 1, width_);
        break;
    default:
        // The delayed wrap happens before the position is recorded, so the effect names the
        // glyph's final row.
        if (wrapPending_) {
            x_ = 1;
            LineFeed(effect);
        }
        effect.glyph = true;
        effect.column = x_;
        effect.row = y_;
        if (x_ < width_)
            ++x_;
        else
            wrapPending_ = true;
        break;
    }
    return effect;
}

} // namespace treescan::console
