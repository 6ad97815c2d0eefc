/*
 * Prints items and single bytes on a console and checks the resulting cells, colours and cursor
 * position. PrintText, PrintInteger and PrintSingle treat their argument as one item, which moves
 * to the next row when it doesn't fit in the rest of the line, while WriteText and WriteChar act
 * byte by byte. A full line leaves the cursor in a pending column, one past the last, and the wrap
 * happens with the next character. Rows above the bottom one form the window that scrolls; the
 * bottom row stays in place.
 */
#include <gtest/gtest.h>

#include "tests/support/Screen.h"

namespace numirax {
namespace {

using testing::CellsText;
using testing::Rig;
using testing::RowText;
using testing::ScreenDump;

// The rig is a member so that it outlives the console reference InMode returns, and so that tests
// can also read the host.
class TextOutput : public ::testing::Test {
protected:
    Console& InMode(ScreenMode mode) {
        Console& console = rig.Make();
        console.SetScreenMode(mode);
        return console;
    }
    Rig rig;
};

// The text is 19 characters long, so the number starts at column 39. Printing 9 over 15 leaves no
// stray digit because the trailing blank of the shorter number lands on the 5 in column 41.
TEST_F(TextOutput, TriesCountLine) {
    Console& console = InMode(ScreenMode::Graphics640);
    console.MoveCursor(3, 20);
    console.PrintText("    Essais restants", LineEnd::Stay);
    EXPECT_EQ(console.CursorColumn(), 39);
    console.PrintInteger(15, LineEnd::NewLine);
    EXPECT_EQ(CellsText(console.Screen(), 3, 39, 42), " 15 ");
    EXPECT_EQ(console.CursorRow(), 4);
    EXPECT_EQ(console.CursorColumn(), 1);
    console.MoveCursor(3, 20);
    console.PrintText("    Essais restants", LineEnd::Stay);
    console.PrintInteger(9, LineEnd::NewLine);
    EXPECT_EQ(CellsText(console.Screen(), 3, 39, 42), " 9  ");
}

// From column 20 a 40-column row has 21 columns left. The texts are 33 and 28 characters long, so
// they move whole to row 13 and row 12 stays blank.
TEST_F(TextOutput, LossAndWinLinesMoveToRow13InFortyColumns) {
    Console& console = InMode(ScreenMode::Graphics320);
    console.MoveCursor(12, 20);
    console.PrintText("    tu as perdu la réponse était:"_cp437, LineEnd::Stay);
    EXPECT_EQ(console.CursorRow(), 13);
    EXPECT_EQ(console.CursorColumn(), 34);
    console.PrintSingle(537, LineEnd::NewLine);
    const Frame& screen = console.Screen();
    EXPECT_EQ(RowText(screen, 12), std::string(40, ' '));
    EXPECT_EQ(CellsText(screen, 13, 1, 38), "    tu as perdu la réponse était: 537 ") << ScreenDump(screen);
    EXPECT_EQ(console.CursorRow(), 14);

    console.MoveCursor(12, 20);
    console.PrintText("           Bravo tu as gagné"_cp437, LineEnd::NewLine);
    EXPECT_EQ(CellsText(console.Screen(), 13, 1, 28), "           Bravo tu as gagné") << ScreenDump(console.Screen());
}

// An x in column 80 puts the cursor at column 81 without changing rows. Ending the item with a new
// line from there advances one row, not two.
TEST_F(TextOutput, ItemFillingTheLineLeavesThePendingColumn) {
    Console& console = InMode(ScreenMode::Text);
    console.MoveCursor(5, 2);
    console.PrintText(std::string(79, 'x'), LineEnd::Stay);
    EXPECT_EQ(console.CursorColumn(), 81);
    console.PrintText("", LineEnd::Stay);  // an empty item changes nothing, even here
    EXPECT_EQ(console.CursorColumn(), 81);
    console.PrintText("y", LineEnd::Stay);
    EXPECT_EQ(CellsText(console.Screen(), 6, 1, 1), "y");

    console.MoveCursor(10, 2);
    console.PrintText(std::string(79, 'x'), LineEnd::NewLine);
    EXPECT_EQ(console.CursorRow(), 11);
    EXPECT_EQ(console.CursorColumn(), 1);
}

// The digits of 537 would fit in columns 77 to 80, but with sign position and trailing blank the
// item is five wide, so it moves to row 6.
TEST_F(TextOutput, NumberItemCountsItsTrailingBlank) {
    Console& console = InMode(ScreenMode::Text);
    console.MoveCursor(5, 77);
    console.PrintSingle(537, LineEnd::Stay);
    EXPECT_EQ(CellsText(console.Screen(), 6, 1, 5), " 537 ");
    EXPECT_EQ(CellsText(console.Screen(), 5, 77, 80), "    ");
}

// An item longer than a row can't fit anywhere, yet from column 2 it still moves to a fresh row
// before it wraps. From column 1 it wraps in place.
TEST_F(TextOutput, LongItemWrapsFromColumnOneOrMovesFirst) {
    Console& console = InMode(ScreenMode::Graphics320);
    std::string item = std::string(40, 'a') + std::string(10, 'b');
    console.MoveCursor(3, 1);
    console.PrintText(item, LineEnd::Stay);
    EXPECT_EQ(RowText(console.Screen(), 3), std::string(40, 'a'));
    EXPECT_EQ(CellsText(console.Screen(), 4, 1, 11), std::string(10, 'b') + " ");
    console.MoveCursor(7, 2);
    console.PrintText(item, LineEnd::Stay);
    EXPECT_EQ(CellsText(console.Screen(), 7, 1, 2), "  ");
    EXPECT_EQ(RowText(console.Screen(), 8), std::string(40, 'a'));
}

// In this mode the window is rows 1 to 29. A new line on row 29 scrolls it and loses the top row;
// one on row 30 also scrolls the window and brings the cursor back to row 29.
TEST_F(TextOutput, ScrollingFromTheLastWindowRowAndFromTheBottomRow) {
    Console& console = InMode(ScreenMode::Graphics640);
    console.MoveCursor(1, 1);
    console.PrintText("first", LineEnd::Stay);
    console.MoveCursor(2, 1);
    console.PrintText("second", LineEnd::Stay);
    console.MoveCursor(30, 1);
    console.PrintText("bottom", LineEnd::Stay);
    console.MoveCursor(29, 1);
    console.PrintText("last", LineEnd::NewLine);
    const Frame& screen = console.Screen();
    EXPECT_EQ(CellsText(screen, 1, 1, 6), "second");
    EXPECT_EQ(CellsText(screen, 28, 1, 4), "last");
    EXPECT_EQ(RowText(screen, 29), std::string(80, ' '));
    EXPECT_EQ(console.CursorRow(), 29);

    console.MoveCursor(30, 10);
    console.PrintText("x", LineEnd::NewLine);
    // The reference taken earlier shows the live screen, so it already holds the second scroll.
    EXPECT_EQ(CellsText(screen, 27, 1, 4), "last");
    EXPECT_EQ(CellsText(screen, 30, 1, 6), "bottom") << ScreenDump(screen);
    EXPECT_EQ(CellsText(screen, 30, 10, 10), "x");
    EXPECT_EQ(console.CursorRow(), 29);
    EXPECT_EQ(console.CursorColumn(), 1);
}

// The longer number covers columns 35 to 40 and the shorter one just 35 to 37, so two zeros and a
// blank remain.
TEST_F(TextOutput, ShorterNumberLeavesTheTailOfTheLonger) {
    Console& console = InMode(ScreenMode::Graphics640);
    console.MoveCursor(15, 35);
    console.PrintSingle(1000, LineEnd::NewLine);
    console.MoveCursor(15, 35);
    console.PrintSingle(7, LineEnd::NewLine);
    EXPECT_EQ(CellsText(console.Screen(), 15, 35, 40), " 7 00 ");
}

// In text mode colour 20 is 16 + 4: the 16 becomes the top bit of the attribute and the 4 stays,
// giving 0x84. The 320-wide mode stores the number 200 unchanged. Setting the mode also returns
// the cursor to row 1, column 1.
TEST_F(TextOutput, PrintedCellsTakeTheCurrentColours) {
    Console& console = InMode(ScreenMode::Text);
    console.SetForeground(20);
    console.PrintText("a", LineEnd::Stay);
    EXPECT_EQ(console.Screen().At(1, 1), (Cell{'a', 0x84}));
    console.SetScreenMode(ScreenMode::Graphics320);
    console.SetForeground(200);
    console.PrintText("b", LineEnd::Stay);
    EXPECT_EQ(console.Screen().At(1, 1), (Cell{'b', 200}));
}

TEST_F(TextOutput, ControlBytesActAndOtherBytesAreDrawn) {
    Console& console = InMode(ScreenMode::Text);
    console.MoveCursor(5, 4);
    // The tab runs from column 6 to the stop at column 9, leaving three blanks.
    console.WriteText("ab\tc");
    EXPECT_EQ(CellsText(console.Screen(), 5, 4, 9), "ab   c");
    console.WriteChar(7);
    EXPECT_EQ(rig.host.bells.size(), 1u);
    // The cursor is at column 10, as the bell didn't move it; two steps left and one up give row
    // 4, column 8.
    console.WriteChar(29);
    console.WriteChar(29);
    console.WriteChar(30);
    EXPECT_EQ(console.CursorRow(), 4);
    EXPECT_EQ(console.CursorColumn(), 8);
    console.WriteChar(31);
    console.WriteChar(28);
    EXPECT_EQ(console.CursorRow(), 5);
    EXPECT_EQ(console.CursorColumn(), 9);
    console.WriteChar(11);
    EXPECT_EQ(console.CursorRow(), 1);
    EXPECT_EQ(console.CursorColumn(), 1);
    // Up from the top row and left from its first column stay put.
    console.WriteChar(30);
    console.WriteChar(29);
    EXPECT_EQ(console.CursorRow(), 1);
    EXPECT_EQ(console.CursorColumn(), 1);
    for (std::uint8_t drawn : {0, 1, 8, 27, 127, 130}) console.WriteChar(drawn);
    EXPECT_EQ(CellsText(console.Screen(), 1, 1, 6), " ☺◘←⌂é");
    console.WriteChar(12);
    EXPECT_EQ(RowText(console.Screen(), 5), std::string(80, ' '));
}

// The text window is rows 1 to 24 here. Right and left wrap between rows, but no cursor byte
// scrolls the window or leaves row 25 upwards.
TEST_F(TextOutput, CursorKeysAtTheWindowEdges) {
    Console& console = InMode(ScreenMode::Text);
    console.MoveCursor(24, 80);
    console.WriteChar(28);  // the window's bottom row: stays
    EXPECT_EQ(console.CursorRow(), 24);
    EXPECT_EQ(console.CursorColumn(), 80);
    console.MoveCursor(10, 80);
    console.WriteChar(28);
    EXPECT_EQ(console.CursorRow(), 11);
    EXPECT_EQ(console.CursorColumn(), 1);
    console.WriteChar(29);
    EXPECT_EQ(console.CursorRow(), 10);
    EXPECT_EQ(console.CursorColumn(), 80);
    console.MoveCursor(24, 5);
    console.WriteChar(31);  // never scrolls
    EXPECT_EQ(console.CursorRow(), 24);
    console.MoveCursor(25, 5);
    console.WriteChar(30);  // the bottom row is outside the window
    EXPECT_EQ(console.CursorRow(), 25);
}

// After ab the cursor is pending on row 29. Moving right keeps it so, and the x then wraps, which
// scrolls ab up to row 28.
TEST_F(TextOutput, CursorKeysFromThePendingColumn) {
    Console& console = InMode(ScreenMode::Graphics640);
    console.MoveCursor(29, 79);
    console.PrintText("ab", LineEnd::Stay);
    console.WriteChar(28);  // the window's bottom row: the cursor stays pending
    console.WriteChar('x');
    EXPECT_EQ(CellsText(console.Screen(), 28, 79, 80), "ab");
    EXPECT_EQ(CellsText(console.Screen(), 29, 1, 1), "x");
    console.MoveCursor(5, 79);
    console.PrintText("ab", LineEnd::Stay);
    // Left from pending column 81 lands on column 80, on top of the b.
    console.WriteChar(29);
    EXPECT_EQ(console.CursorColumn(), 80);
}

// The pending wrap comes first, then the tab counts from column 1 of row 4 and reaches column 9.
TEST_F(TextOutput, TabFromThePendingColumnWrapsToTheFirstStop) {
    Console& console = InMode(ScreenMode::Text);
    console.MoveCursor(3, 80);
    console.WriteText("x\t");
    EXPECT_EQ(console.CursorRow(), 4);
    EXPECT_EQ(console.CursorColumn(), 9);
}

}  // namespace
}  // namespace numirax
