// Follows the cursor of a text screen through what is written to it, as a VT-style terminal
// moves it: a glyph written into the last column leaves the cursor there with a wrap pending,
// and the next glyph goes to column 1 of the following row; a line feed on the bottom row scrolls
// the screen up. "\n" is a carriage return and a line feed; "\f" and "\v" feed a line and keep the
// column; "\r", "\b" and "\t" move within the row; "\a" and NUL do not move the cursor. Every other
// byte is a glyph of one column.
#pragma once

namespace treescan::console {

class CursorTracker {
  public:
    // What one written byte did.
    struct Effect {
        bool glyph = false; // a glyph was placed at column, row
        int column = 0;
        int row = 0;
        bool scrolled = false; // the screen scrolled up one row first
    };

    CursorTracker(int width, int height);

    int X() const { return x_; }
    int Y() const { return y_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // A new screen size; the cursor stays inside it.
    void Resize(int width, int height);
    // Places the cursor, clamped to the screen.
    void MoveTo(int column, int row);
    Effect Put(unsigned char byte);

  private:
    void LineFeed(Effect& effect);

    int width_;
    int height_;
    int x_ = 1;
    int y_ = 1;
    bool wrapPending_ = false;
};

} // namespace treescan::console
