/*
 * Joins a ScreenModel, a log of written bytes and a queue of keys into a screen that needs no
 * device. Written text goes unchanged to the log and byte by byte to the model, in the attribute
 * in force at that moment; rows and attributes are read back from the model.
 */
#include "console/memory_screen.h"

#include "platform/console.h"

namespace treescan::console {

MemoryScreen::MemoryScreen(std::string keys) : keys_(std::move(keys)) {}

std::string MemoryScreen::Row(int row) const {
    std::string cells;
    for (int column = 1; column <= model_.Width(); ++column)
        cells += model_.Glyph(column, row);
    return cells;
}

std::string MemoryScreen::Text() const {
    std::string text;
    for (int row = 1; row <= kHeight; ++row) {
        std::string line = Row(row);
        // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole line is
        // erased.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line;
        text += '\n';
    }
    return text;
}

int MemoryScreen::Attribute(int column, int row) const {
    return model_.Attribute(column, row);
}

void MemoryScreen::Write(std::string_view text) {
    written_.append(text);
    for (char c : text)
        model_.Put(static_cast<unsigned char>(c), attribute_);
}

void MemoryScreen::Clear() {
    model_.Clear(attribute_);
}

void MemoryScreen::ClearToEndOfRow() {
    model_.ClearToEndOfRow(attribute_);
}

void MemoryScreen::GotoXY(int column, int row) {
    model_.MoveTo(column, row);
}

int MemoryScreen::NextKey() {
    // Keys added after the end was reported are still delivered, since the index stays where it
    // was.
    if (nextKey_ >= keys_.size())
        return CONSOLE_END_OF_INPUT;
    return static_cast<unsigned char>(keys_[nextKey_++]);
}

} // namespace treescan::console
