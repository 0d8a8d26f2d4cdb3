/*
 * Checks the arithmetic of a text cursor that follows characters without storing or drawing them.
 * Put takes one byte, moves the cursor and reports whether a glyph was placed, where, and whether
 * the screen scrolled; columns and rows count from 1. The central rule is the delayed wrap: a
 * glyph in the last column leaves the cursor there, and the next glyph is the one that moves to a
 * new row. Most cases run through After, which starts a new tracker for each text.
 */
#include "console/cursor_tracker.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using treescan::console::CursorTracker;

struct Position {
    int column;
    int row;
};

// Puts text on an 80x25 screen whose cursor starts at start; returns where it ends and how often
// the screen scrolled.
Position After(const std::string& text, Position start, int* scrolls = nullptr) {
    CursorTracker cursor(80, 25);
    cursor.MoveTo(start.column, start.row);
    int scrolled = 0;
    // The cast keeps bytes above 127 from becoming negative where char is signed.
    for (char c : text)
        scrolled += cursor.Put(static_cast<unsigned char>(c)).scrolled ? 1 : 0;
    if (scrolls != nullptr)
        *scrolls = scrolled;
    return {cursor.X(), cursor.Y()};
}

TEST(CursorTracker, FollowsText) {
    struct Case {
        const char* name;
        std::string text;
        Position start;
        Position end;
        int scrolls;
    };
    // In the tab case the stops are columns 9 and 17: the tab goes from 1 to 9, x moves on to 10
    // and the second tab reaches 17. After 80 glyphs the wrap is still pending, so a line break
    // uses it up and ends in row 2, not row 3. A scroll on row 25 leaves the row number at 25. The
    // bell case gives its length because the NUL would otherwise end the string.
    const Case cases[] = {
        {"glyphs advance", "Option: ", {1, 22}, {9, 22}, 0},
        {"line break returns to column 1", "abc\nde", {5, 3}, {3, 4}, 0},
        {"80 glyphs leave the cursor in column 80", std::string(80, 'x'), {1, 1}, {80, 1}, 0},
        {"the 81st glyph wraps", std::string(81, 'x'), {1, 1}, {2, 2}, 0},
        {"a full row and a line break take one row",
         std::string(80, 'x') + "\n",
         {1, 1},
         {1, 2},
         0},
        {"a carriage return cancels the wrap", std::string(80, 'x') + "\ry", {1, 1}, {2, 1}, 0},
        {"line break on the bottom row scrolls", "a\nb", {1, 25}, {2, 25}, 1},
        {"wrap on the bottom row scrolls", std::string(81, 'x'), {1, 25}, {2, 25}, 1},
        {"form feed feeds a line and keeps the column", "ab\f", {1, 5}, {3, 6}, 0},
        {"backspace stops at column 1", "\b\b", {2, 7}, {1, 7}, 0},
        {"tab goes to the next stop of 8", "\tx\t", {1, 1}, {17, 1}, 0},
        {"tab stops at the last column", "\t", {78, 1}, {80, 1}, 0},
        {"bell and NUL do not move", std::string("\a\0", 2), {4, 4}, {4, 4}, 0},
    };
    for (const Case& c : cases) {
        int scrolls = 0;
        Position end = After(c.text, c.start, &scrolls);
        EXPECT_EQ(end.column, c.end.column) << c.name;
        EXPECT_EQ(end.row, c.end.row) << c.name;
        EXPECT_EQ(scrolls, c.scrolls) << c.name;
    }
}

TEST(CursorTracker, ReportsWhereEachGlyphLands) {
    CursorTracker cursor(80, 25);
    // From column 80 the first glyph still lands in row 3, and only the second is placed at the
    // start of row 4.
    cursor.MoveTo(80, 3);
    CursorTracker::Effect last = cursor.Put('a');
    EXPECT_TRUE(last.glyph);
    EXPECT_EQ(last.column, 80);
    EXPECT_EQ(last.row, 3);
    CursorTracker::Effect wrapped = cursor.Put('b');
    EXPECT_EQ(wrapped.column, 1);
    EXPECT_EQ(wrapped.row, 4);
    EXPECT_FALSE(cursor.Put('\n').glyph);
}

TEST(CursorTracker, MovesAreClampedToTheScreen) {
    CursorTracker cursor(80, 25);
    cursor.MoveTo(0, 0);
    EXPECT_EQ(cursor.X(), 1);
    EXPECT_EQ(cursor.Y(), 1);
    cursor.MoveTo(200, 30);
    // Each coordinate is limited on its own, to the width and to the height.
    EXPECT_EQ(cursor.X(), 80);
    EXPECT_EQ(cursor.Y(), 25);
}

TEST(CursorTracker, FollowsAScreenOfAnySize) {
    CursorTracker cursor(132, 50);
    cursor.MoveTo(1, 22);
    for (int i = 0; i < 100; ++i)
        cursor.Put('.');
    // 100 glyphs from column 1 end in column 101 of the same row; a width fixed at 80 would have
    // wrapped.
    EXPECT_EQ(cursor.X(), 101);
    EXPECT_EQ(cursor.Y(), 22);
    cursor.Resize(40, 10); // a smaller terminal keeps the cursor inside
    EXPECT_EQ(cursor.X(), 40);
    EXPECT_EQ(cursor.Y(), 10);
}

} // namespace
