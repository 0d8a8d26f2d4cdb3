/*
 * Checks the grid of cells behind a screen: Put places a byte as a glyph with its attribute and
 * moves the cursor, Continue extends the glyph just placed, and Resize changes the grid.
 */
#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using treescan::console::ScreenModel;

void Write(ScreenModel& model, std::string_view text, int attribute) {
    for (char c : text)
        model.Put(static_cast<unsigned char>(c), attribute);
}

std::string Row(const ScreenModel& model, int row) {
    std::string cells;
    for (int column = 1; column <= model.Width(); ++column)
        cells += model.Glyph(column, row);
    return cells;
}

TEST(ScreenModel, AGlyphHoldsTheBytesThatContinueIt) {
    ScreenModel model(4, 2, 0x07);
    model.Put(0xC3, 0x1E);
    // 0xC3 0xA4 is one character in UTF-8. Its second byte joins the first cell without moving the
    // cursor, so b lands in column 2.
    model.Continue(0xA4);
    Write(model, "b", 0x07);
    EXPECT_EQ(model.Glyph(1, 1), "\xc3\xa4");
    EXPECT_EQ(model.Attribute(1, 1), 0x1E);
    EXPECT_EQ(model.Glyph(2, 1), "b");
    EXPECT_EQ(model.Cursor().X(), 3);
}

TEST(ScreenModel, AResizeKeepsTheCellsThatStillFit) {
    ScreenModel model(4, 3, 0x07);
    Write(model, "abcd\nefgh\nijk", 0x07);
    model.Resize(2, 2, 0x70);
    EXPECT_EQ(Row(model, 1), "ab");
    EXPECT_EQ(Row(model, 2), "ef");
    // What the smaller size cut off is gone: column 3 comes back blank, with the attribute given
    // to this call.
    model.Resize(3, 3, 0x70);
    EXPECT_EQ(Row(model, 1), "ab ");
    EXPECT_EQ(Row(model, 3), "   ");
    EXPECT_EQ(model.Attribute(3, 1), 0x70);
    EXPECT_EQ(model.Attribute(1, 1), 0x07);
}

} // namespace
