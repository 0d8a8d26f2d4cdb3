// The console's screen on a real terminal (standard output is a terminal), driven with ANSI/VT
// escape sequences. What the screen shows and the cursor are followed through everything written,
// with the terminal's own width and height (asked again after each change of size), so WhereX and
// WhereY stay true on a terminal of any size and the screen can be drawn again after another
// program has used the terminal. Until the first clear or cursor move the cursor is taken to be
// at column 1, row 1. Bytes that would steer the terminal (control characters other than "\n",
// "\r", "\t", "\b", "\f", "\v" and "\a", and DEL) are shown as "?", so text from outside cannot
// send escape sequences; UTF-8 sequences count as one column each. The attribute in force at start
// is the terminal's own default (SGR 0): setting the whole attribute back to it restores that
// default, and cells in that attribute are drawn again in it.
#pragma once

#include "console/screen.h"
#include "console/screen_model.h"

#include <cstdio>
#include <string>

namespace treescan::console {

class TerminalScreen final : public Screen {
  public:
    explicit TerminalScreen(std::FILE* out);

    void Write(std::string_view text) override;
    void Clear() override;
    void ClearToEndOfRow() override;
    void GotoXY(int column, int row) override;
    int X() override;
    int Y() override;
    int Width() override;
    int Height() override;

    int Attribute() const override { return attribute_; }
    int NormalAttribute() const override { return kNormalAttribute; }
    void SetForeground(int color) override;
    void SetBackground(int color) override;
    void SetAttribute(int attribute) override;

    // Draws every cell again, then puts back the cursor and the attribute in force.
    void Redraw() override;
    void Flush() override { std::fflush(out_); }
    void Finish() override;

  private:
    // What the default colours are called on the console.
    static constexpr int kNormalAttribute = 0x07;

    // The escape sequence that sets attribute (SGR 0 for the normal attribute).
    static std::string AttributeSequence(int attribute);
    void FollowSize();
    // What the screen shows, on the terminal's present size.
    ScreenModel& Model();
    void Send(std::string_view sequence);

    std::FILE* out_;
    int attribute_ = kNormalAttribute;
    ScreenModel model_{80, 25, kNormalAttribute};
};

} // namespace treescan::console
