// The console's screen when standard output is not a terminal: the text goes out as written,
// with no escape sequences. Clearing and colours write nothing. The cursor is still followed
// through the text on an 80x25 screen, so WhereX and WhereY answer as on the console. A cursor
// move that cannot go forward on the current text line (to another row, to a column left of the
// cursor, or clearing the screen) starts a new text line when the current one holds text; the
// cursor then stands where it was moved, whatever the new line holds.
#pragma once

#include "console/cursor_tracker.h"
#include "console/screen.h"

#include <cstdio>

namespace treescan::console {

class PlainScreen final : public Screen {
  public:
    explicit PlainScreen(std::FILE* out) : out_(out) {}

    void Write(std::string_view text) override;
    void Clear() override;
    void ClearToEndOfRow() override {}
    void GotoXY(int column, int row) override;
    int X() override { return cursor_.X(); }
    int Y() override { return cursor_.Y(); }
    int Width() override { return cursor_.Width(); }
    int Height() override { return cursor_.Height(); }

    int Attribute() const override { return attribute_; }
    int NormalAttribute() const override { return kNormalAttribute; }
    void SetForeground(int color) override { attribute_ = WithForeground(attribute_, color); }
    void SetBackground(int color) override { attribute_ = WithBackground(attribute_, color); }
    void SetAttribute(int attribute) override { attribute_ = attribute & 0xFF; }

    void Flush() override { std::fflush(out_); }

  private:
    static constexpr int kNormalAttribute = 0x07;

    void BreakLine();

    std::FILE* out_;
    CursorTracker cursor_{80, 25};
    int attribute_ = kNormalAttribute;
    bool lineHoldsText_ = false;
};

} // namespace treescan::console
