// The console's screen when a test routes it to a MemoryScreen.
#pragma once

#include "console/memory_screen.h"
#include "console/screen.h"

namespace treescan::console {

// Forwards drawing calls, cursor queries and attribute changes to a MemoryScreen held by
// reference, which must therefore outlive this object. The cells, the cursor and the attribute in
// force live there, so what is done to that MemoryScreen directly shows here at once. Only the
// normal attribute is kept here, read once at construction; later colour changes leave it alone.
class MemoryBackend final : public Screen {
  public:
    // The attribute in force on screen now is the normal attribute.
    explicit MemoryBackend(MemoryScreen& screen)
        : screen_(screen), normalAttribute_(screen.CurrentAttribute()) {}

    void Write(std::string_view text) override { screen_.Write(text); }
    void Clear() override { screen_.Clear(); }
    void ClearToEndOfRow() override { screen_.ClearToEndOfRow(); }
    void GotoXY(int column, int row) override { screen_.GotoXY(column, row); }
    int X() override { return screen_.X(); }
    int Y() override { return screen_.Y(); }
    int Width() override { return MemoryScreen::kWidth; }
    int Height() override { return MemoryScreen::kHeight; }

    int Attribute() const override { return screen_.CurrentAttribute(); }
    int NormalAttribute() const override { return normalAttribute_; }
    // Only the low nibble changes: 0x17 with colour 4 becomes 0x14.
    void SetForeground(int color) override {
        screen_.SetAttribute(WithForeground(screen_.CurrentAttribute(), color));
    }
    // Only the high nibble changes: 0x17 with colour 4 becomes 0x47.
    void SetBackground(int color) override {
        screen_.SetAttribute(WithBackground(screen_.CurrentAttribute(), color));
    }
    void SetAttribute(int attribute) override { screen_.SetAttribute(attribute & 0xFF); }

  private:
    MemoryScreen& screen_;
    int normalAttribute_;
};

} // namespace treescan::console
