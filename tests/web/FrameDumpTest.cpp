/*
 * Checks that a frame written out as bytes with its drawing time reads back the same, that damaged
 * bytes give no frame, and that a frame's cells read as lines of text. The tests share one small
 * grid whose six cells mix accented, zero, line-drawing and blank characters.
 */
#include "host/web/FrameDump.h"

#include <gtest/gtest.h>

#include "host/reading/ScreenReader.h"

namespace numirax::web {
namespace {

// The frame holds just the pointer it is given, so the caller's palette must outlive it.
Frame SmallFrame(const Palette* palette) {
    Frame frame;
    frame.mode = ScreenMode::Graphics320;
    frame.columns = 3;
    frame.rows = 2;
    frame.cells = {{'N', 14}, {0x82, 3}, {0, 7}, {0xC4, 255}, {' ', 1}, {'!', 15}};
    frame.palette = palette;
    frame.cursorShape = CursorShape::LowerHalfBlock;
    frame.cursorRow = 2;
    frame.cursorColumn = 3;
    frame.cursorColour = 9;
    return frame;
}

TEST(FrameDump, RoundTripsEverythingThatIsDrawn) {
    Palette palette{};
    palette[9] = {21, 42, 63};
    palette[255] = {63, 0, 1};
    Frame frame = SmallFrame(&palette);
    std::optional<DrawnFrame> back = ReadFrameDump(DumpFrame(frame, 1'234'567'890'123));
    ASSERT_TRUE(back);
    DrawnFrame copy = *back;  // the palette follows the copy
    EXPECT_EQ(copy.drawnAtNs, 1'234'567'890'123);
    EXPECT_EQ(copy.frame.mode, frame.mode);
    EXPECT_EQ(copy.frame.columns, 3);
    EXPECT_EQ(copy.frame.rows, 2);
    EXPECT_EQ(copy.frame.cells, frame.cells);
    EXPECT_EQ(copy.frame.cursorShape, frame.cursorShape);
    EXPECT_EQ(copy.frame.cursorRow, 2);
    EXPECT_EQ(copy.frame.cursorColumn, 3);
    EXPECT_EQ(copy.frame.cursorColour, 9);
    // The pointer must lead to the palette inside the copy: one still aimed at the original's
    // would dangle once that was gone.
    ASSERT_EQ(copy.frame.palette, &copy.palette);
    EXPECT_EQ(copy.palette, palette);

    std::optional<DrawnFrame> withoutPalette = ReadFrameDump(DumpFrame(SmallFrame(nullptr), 0));
    ASSERT_TRUE(withoutPalette);
    EXPECT_EQ(withoutPalette->frame.palette, nullptr);
}

TEST(FrameDump, RejectsWhatIsNotAWholeDump) {
    std::string dump = DumpFrame(SmallFrame(nullptr), 5);
    EXPECT_FALSE(ReadFrameDump(""));
    EXPECT_FALSE(ReadFrameDump(dump.substr(0, dump.size() - 1)));
    EXPECT_FALSE(ReadFrameDump(dump + "x"));
    std::string badMode = dump;
    badMode[4] = 7;
    EXPECT_FALSE(ReadFrameDump(badMode));
    std::string hugeCount = dump;
    // Six cells of two bytes end the dump, with the four-byte count before them, low byte first: 6
    // becomes 0x7F000006, far more cells than the bytes hold.
    hugeCount[dump.size() - 12 - 4 + 3] = '\x7f';  // the cell count's top byte
    EXPECT_FALSE(ReadFrameDump(hugeCount));
}

TEST(ScreenText, RowsAsUnicodeLines) {
    Frame frame = SmallFrame(nullptr);
    EXPECT_EQ(reading::ScreenText(frame), "Né \n─ !");
    frame.cells.pop_back();
    EXPECT_EQ(reading::ScreenText(frame), "");  // a grid that does not hold its cells
}

}  // namespace
}  // namespace numirax::web
