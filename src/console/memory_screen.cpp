#include "console/memory_screen.h"

#include "platform/console.h"

namespace treescan::console {

namespace {

bool Inside(int column, int row) {
    return column >= 1 && column <= MemoryScreen::kWidth && row >= 1 &&
           row <= MemoryScreen::kHeight;
}

} // namespace

MemoryScreen::MemoryScreen(std::string keys) : keys_(std::move(keys)) {
    for (auto& row : cells_)
        row.fill(' ');
    for (auto& row : attributes_)
        row.fill(static_cast<unsigned char>(attribute_));
}

std::string MemoryScreen::Row(int row) const {
    if (!Inside(1, row))
        return {};
    const auto& cells = cells_[static_cast<size_t>(row - 1)];
    return std::string(cells.begin(), cells.end());
}

std::string MemoryScreen::Text() const {
    std::string text;
    for (int row = 1; row <= kHeight; ++row) {
        std::string line = Row(row);
        line.erase(line.find_last_not_of(' ') + 1);
        text += line;
        text += '\n';
    }
    return text;
}

int MemoryScreen::Attribute(int column, int row) const {
    if (!Inside(column, row))
        return -1;
    return attributes_[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

void MemoryScreen::Write(std::string_view text) {
    written_.append(text);
    for (char c : text) {
        CursorTracker::Effect effect = cursor_.Put(static_cast<unsigned char>(c));
        if (effect.scrolled)
            Scroll();
        if (effect.glyph) {
            auto row = static_cast<size_t>(effect.row - 1);
            auto column = static_cast<size_t>(effect.column - 1);
            cells_[row][column] = c;
            attributes_[row][column] = static_cast<unsigned char>(attribute_);
        }
    }
}

void MemoryScreen::Clear() {
    for (auto& row : cells_)
        row.fill(' ');
    for (auto& row : attributes_)
        row.fill(static_cast<unsigned char>(attribute_));
    cursor_.MoveTo(1, 1);
}

void MemoryScreen::ClearToEndOfRow() {
    auto row = static_cast<size_t>(cursor_.Y() - 1);
    for (auto column = static_cast<size_t>(cursor_.X() - 1); column < kWidth; ++column) {
        cells_[row][column] = ' ';
        attributes_[row][column] = static_cast<unsigned char>(attribute_);
    }
}

void MemoryScreen::GotoXY(int column, int row) {
    cursor_.MoveTo(column, row);
}

int MemoryScreen::NextKey() {
    if (nextKey_ >= keys_.size())
        return CONSOLE_END_OF_INPUT;
    return static_cast<unsigned char>(keys_[nextKey_++]);
}

void MemoryScreen::Scroll() {
    for (size_t row = 1; row < kHeight; ++row) {
        cells_[row - 1] = cells_[row];
        attributes_[row - 1] = attributes_[row];
    }
    cells_[kHeight - 1].fill(' ');
    attributes_[kHeight - 1].fill(static_cast<unsigned char>(attribute_));
}

} // namespace treescan::console
