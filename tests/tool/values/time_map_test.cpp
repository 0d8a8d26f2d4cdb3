// The login time map as a week grid of half-hour slots (margin 15, as the value display uses).
#include "support/named_case.h"
#include "tool/values/long_values.h"
#include "value_test_support.h"

#include <array>
#include <vector>

namespace treescan::testing {
namespace {

// Has to match the margin of 15 that the tests pass to PrintTimeMap.
const std::string kMargin = Blanks(15);
const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// The grid the report shows for the given rows of 48 slots each.
std::string Grid(const std::array<std::string, 7>& rows) {
    // The five blanks stand over a day name and its two blanks. Each hour then takes two
    // characters, one per half-hour slot, so slot 32 lies under the 4 of the PM half. The hours
    // 10, 11 and 12 are read downwards across the two heading lines.
    std::string text = "\n" + kMargin + "     1      AM           1 1 1        PM         1 1 " +
                       "\n" + kMargin + "     2 1 2 3 4 5 6 7 8 9 0 1 2 1 2 3 4 5 6 7 8 9 0 1 ";
    for (int day = 0; day < 7; ++day)
        text += "\n" + kMargin + kDays[day] + "  " + rows[day];
    return text;
}

std::array<std::string, 7> Rows(char slot) {
    std::array<std::string, 7> rows;
    rows.fill(std::string(48, slot));
    return rows;
}

// Flips the listed bits against the fill: they become clear in a map of 0xFF and set in a map of
// 0x00. Bits count from the lowest of each byte, so bit 17 is mask 2 in byte 2. The 42 bytes hold
// 7 days of 48 slots, 336 bits.
std::string MapWithBits(std::initializer_list<int> bits, uint8_t fill) {
    std::string map(42, static_cast<char>(fill));
    for (int bit : bits)
        map[bit / 8] = static_cast<char>(map[bit / 8] ^ (1 << (bit % 8)));
    return map;
}

class TimeMapTest : public ValueOutputTest {};

TEST_F(TimeMapTest, AllSlotsAllowedShowsNoRestrictions) {
    // ExactBytes copies the bytes, so the temporary string may end with this statement.
    ExactBytes map(std::string(42, '\xFF'));
    EXPECT_EQ(PrintTimeMap(15, map.size(), map.data()), 0);
    EXPECT_EQ(Report(), "          [No time restrictions]");
}

// A single clear bit is enough to bring back the whole grid in place of the short text.
TEST_F(TimeMapTest, OneClearBitLeavesOneBlankSlot) {
    ExactBytes map(MapWithBits({16}, 0xFF)); // map bit 16 is Sunday 12 AM
    EXPECT_EQ(PrintTimeMap(15, map.size(), map.data()), 0);
    std::array<std::string, 7> rows = Rows('+');
    rows[0][0] = ' ';
    EXPECT_EQ(Report(), Grid(rows));
}

// Bit 0 lies 16 slots before the grid's start and wraps to its end: 0 - 16 + 336 = 320, which is 6
// * 48 + 32.
TEST_F(TimeMapTest, OnlyBitZeroIsSaturdayFourPm) {
    ExactBytes map(MapWithBits({0}, 0x00));
    EXPECT_EQ(PrintTimeMap(15, map.size(), map.data()), 0);
    std::array<std::string, 7> rows = Rows(' ');
    rows[6][32] = '+'; // the 33rd slot
    EXPECT_EQ(Report(), Grid(rows));
}

struct SlotCase : NamedCase {
    int bit;
    int day;
    int slot;
};

class TimeMapSlotTest : public ValueOutputTest, public ::testing::WithParamInterface<SlotCase> {};

// The grid starts 16 half-hours into the map; map bits 0 to 15 end the Saturday row.
TEST_P(TimeMapSlotTest, MapBitLandsInItsSlot) {
    const SlotCase& c = GetParam();
    ExactBytes map(MapWithBits({c.bit}, 0x00));
    PrintTimeMap(15, map.size(), map.data());
    std::array<std::string, 7> rows = Rows(' ');
    rows[c.day][c.slot] = '+';
    EXPECT_EQ(Report(), Grid(rows));
}

// The bits sit at the edges of rows and of the wrap. Bit 63 is grid slot 47, the last of Sunday,
// and 64 opens Monday. Bit 335 is grid slot 319 (Saturday, 31), bit 0 follows it at 32, and bit 15
// ends the week at 47.
INSTANTIATE_TEST_SUITE_P(
    Bits, TimeMapSlotTest,
    ::testing::Values(SlotCase{"MapBit16", 16, 0, 0}, SlotCase{"MapBit17", 17, 0, 1},
                      SlotCase{"MapBit63", 63, 0, 47}, SlotCase{"MapBit64", 64, 1, 0},
                      SlotCase{"MapBit303", 303, 5, 47}, SlotCase{"MapBit304", 304, 6, 0},
                      SlotCase{"MapBit335", 335, 6, 31}, SlotCase{"MapBit0", 0, 6, 32},
                      SlotCase{"MapBit15", 15, 6, 47}),
    CaseName());

// One byte too few and one too many. Both are refused before any of the grid is written, and the
// console collects one message per call.
TEST_F(TimeMapTest, WrongLengthWritesOnlyConsoleMessage) {
    for (size_t length : {41u, 43u}) {
        ExactBytes map(std::string(length, '\x0F'));
        EXPECT_EQ(PrintTimeMap(15, map.size(), map.data()), -7) << length;
    }
    EXPECT_EQ(Report(), "");
    EXPECT_EQ(Console(), "\n[An invalid octet string was passed to PrintTimeMap]"
                         "\n[An invalid octet string was passed to PrintTimeMap]");
}

// An empty map has its own code and is reported in the report, not on the console as other wrong
// lengths are. Its block has no bytes, so even one read would be out of bounds.
TEST_F(TimeMapTest, EmptyMapShowsPlaceholder) {
    ExactBytes map("");
    EXPECT_EQ(PrintTimeMap(15, map.size(), map.data()), -8);
    EXPECT_EQ(Report(), "     [Empty string]");
    EXPECT_EQ(Console(), "");
}

} // namespace
} // namespace treescan::testing
