// One place the console draws on: a real terminal, plain text, or the in-memory screen.
#pragma once

#include <string_view>

namespace treescan::console {

class Screen {
  public:
    virtual ~Screen() = default;

    virtual void Write(std::string_view text) = 0;
    virtual void Clear() = 0;
    virtual void ClearToEndOfRow() = 0;
    virtual void GotoXY(int column, int row) = 0;
    virtual int X() = 0;
    virtual int Y() = 0;
    virtual int Width() = 0;
    virtual int Height() = 0;

    // Text attributes: the low nibble is the text colour, the high one the background.
    virtual int Attribute() const = 0;
    virtual int NormalAttribute() const = 0;
    virtual void SetForeground(int color) = 0;
    virtual void SetBackground(int color) = 0;
    virtual void SetAttribute(int attribute) = 0;

    // Shows again what the screen shows, after another program has drawn on the device.
    virtual void Redraw() {}
    // Sends what is pending to the device.
    virtual void Flush() {}
    // The program ends: leaves the device ready for whoever uses it next.
    virtual void Finish() {}
};

// The attribute with its text colour or its background replaced.
constexpr int WithForeground(int attribute, int color) {
    return (attribute & 0xF0) | (color & 0x0F);
}
constexpr int WithBackground(int attribute, int color) {
    return (attribute & 0x0F) | ((color & 0x0F) << 4);
}

} // namespace treescan::console
