/*
 * Checks a screen held in memory that stands in for a terminal: text goes in with Write, and
 * cells, attributes and the cursor can be read back. It also supplies keys from a prepared string.
 * Rows and columns count from 1, and the default size is 80 by 25. Row returns a row at full width
 * and Text the whole screen with trailing blanks removed, while Written keeps what was sent,
 * whatever the screen still shows.
 */
#include "console/memory_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using treescan::console::MemoryScreen;

TEST(MemoryScreen, StartsBlankInLightGrey) {
    MemoryScreen screen;
    EXPECT_EQ(screen.Row(1), std::string(80, ' '));
    // Each row ends in a line break even when it is blank, so an empty screen is 25 of them.
    EXPECT_EQ(screen.Text(), std::string(25, '\n'));
    EXPECT_EQ(screen.Attribute(80, 25), 0x07);
    EXPECT_EQ(screen.X(), 1);
    EXPECT_EQ(screen.Y(), 1);
}

TEST(MemoryScreen, WritesCellsWithTheAttributeInForce) {
    MemoryScreen screen;
    screen.GotoXY(3, 2);
    screen.SetAttribute(0x70);
    screen.Write("ab");
    screen.SetAttribute(0x07);
    screen.Write("c");
    EXPECT_EQ(screen.Row(2).substr(0, 6), "  abc ");
    EXPECT_EQ(screen.Attribute(3, 2), 0x70);
    EXPECT_EQ(screen.Attribute(4, 2), 0x70);
    // A cell keeps the attribute that was in force when it was written; the later change affects
    // only c.
    EXPECT_EQ(screen.Attribute(5, 2), 0x07);
    EXPECT_EQ(screen.Written(), "abc");
}

TEST(MemoryScreen, WrapsAfterColumn80) {
    MemoryScreen screen;
    screen.Write(std::string(80, 'x') + "yz");
    EXPECT_EQ(screen.Row(1), std::string(80, 'x'));
    EXPECT_EQ(screen.Row(2).substr(0, 3), "yz ");
    EXPECT_EQ(screen.X(), 3);
    EXPECT_EQ(screen.Y(), 2);
}

TEST(MemoryScreen, ScrollsAtRow25) {
    MemoryScreen screen;
    // The first 24 line breaks lead down to row 25 and the 25th scrolls, so exactly one row is
    // lost in the loop.
    for (int row = 1; row <= 25; ++row)
        screen.Write("\nline " + std::to_string(row));
    // 25 line breaks from row 1: the first scroll pushed row 1 (empty) out.
    EXPECT_EQ(screen.Row(1).substr(0, 6), "line 1");
    EXPECT_EQ(screen.Row(25).substr(0, 7), "line 25");
    screen.Write("\nlast");
    EXPECT_EQ(screen.Row(1).substr(0, 6), "line 2");
    EXPECT_EQ(screen.Row(25).substr(0, 5), "last ");
    EXPECT_EQ(screen.Y(), 25);
}

TEST(MemoryScreen, ClearingPaintsTheAttributeInForce) {
    MemoryScreen screen;
    screen.Write("hello world");
    screen.GotoXY(6, 1);
    screen.SetAttribute(0x70);
    screen.ClearToEndOfRow();
    EXPECT_EQ(screen.Row(1), "hello" + std::string(75, ' '));
    EXPECT_EQ(screen.Attribute(5, 1), 0x07);
    // The cell under the cursor is cleared too, while column 5 keeps its letter and attribute.
    EXPECT_EQ(screen.Attribute(6, 1), 0x70);
    EXPECT_EQ(screen.Attribute(80, 1), 0x70);
    EXPECT_EQ(screen.X(), 6); // clearing does not move the cursor

    screen.SetAttribute(0x1E);
    screen.Clear();
    EXPECT_EQ(screen.Text(), std::string(25, '\n'));
    EXPECT_EQ(screen.Attribute(40, 12), 0x1E);
    // Unlike clearing to the end of the row, clearing the screen sends the cursor home.
    EXPECT_EQ(screen.X(), 1);
    EXPECT_EQ(screen.Y(), 1);
}

TEST(MemoryScreen, TextDropsTrailingBlanks) {
    MemoryScreen screen;
    screen.GotoXY(1, 2);
    screen.Write("ab  ");
    // The two blanks after ab were really written, but Text treats them like cells never touched.
    EXPECT_EQ(screen.Text(), "\nab\n" + std::string(23, '\n'));
}

TEST(MemoryScreen, DeliversItsKeysThenTheEnd) {
    MemoryScreen screen("ab");
    screen.AddKeys("c");
    EXPECT_EQ(screen.NextKey(), 'a');
    EXPECT_EQ(screen.NextKey(), 'b');
    EXPECT_EQ(screen.NextKey(), 'c');
    // The end can be read any number of times, and it counts as a waiting key so that a wait for
    // one does not hang.
    EXPECT_EQ(screen.NextKey(), -1);
    EXPECT_EQ(screen.NextKey(), -1);
    EXPECT_TRUE(screen.KeyWaiting());
}

TEST(MemoryScreen, OutsideTheScreen) {
    MemoryScreen screen;
    EXPECT_EQ(screen.Row(0), "");
    EXPECT_EQ(screen.Row(26), "");
    // No attribute byte is negative, so -1 cannot be mistaken for a colour.
    EXPECT_EQ(screen.Attribute(81, 1), -1);
}

} // namespace
