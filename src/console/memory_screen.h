// An in-memory 80x25 screen with a keyboard fed from a text, for tests of what the tool draws.
// Every byte written is one cell; the cursor moves as CursorTracker describes (wrap after column
// 80, scroll at row 25). Clearing paints blanks in the attribute in force. The keys are read by
// the console with the rules of a keyboard fed from a pipe (a line feed right after a key goes
// with the key).
#pragma once

#include "console/screen_model.h"

#include <string>
#include <string_view>

namespace treescan::console {

class MemoryScreen {
  public:
    static constexpr int kWidth = 80;
    static constexpr int kHeight = 25;

    // keys: what the keyboard delivers, in order; the input ends after the last one.
    explicit MemoryScreen(std::string keys = "");

    // Row 1..25 as 80 characters (blanks where nothing was written).
    std::string Row(int row) const;
    // The whole screen: 25 rows, trailing blanks removed, each ended by "\n".
    std::string Text() const;
    // Everything written since the screen was made, as written (line breaks included).
    const std::string& Written() const { return written_; }
    int Attribute(int column, int row) const;

    void AddKeys(std::string_view keys) { keys_.append(keys); }

    // Used by the console layer.
    void Write(std::string_view text);
    void Clear();
    void ClearToEndOfRow();
    void GotoXY(int column, int row);
    int X() const { return model_.Cursor().X(); }
    int Y() const { return model_.Cursor().Y(); }
    void SetAttribute(int attribute) { attribute_ = attribute; }
    int CurrentAttribute() const { return attribute_; }
    bool KeyWaiting() const { return true; } // a key, or the end of the input
    int NextKey();                           // CONSOLE_END_OF_INPUT at the end

  private:
    int attribute_ = 0x07;
    ScreenModel model_{kWidth, kHeight, attribute_};
    std::string keys_;
    size_t nextKey_ = 0;
    std::string written_;
};

// Routes the console to screen (null: back to standard output).
void UseMemoryScreen(MemoryScreen* screen);

} // namespace treescan::console
