/*
 * Checks how the console moves its cursor, colours, clears and switches its screen, by calling it
 * and reading back its cells, cursor and palette. Each test makes its console from a Rig whose
 * host describes the screen found at the start, so those fields are set before Make. Rows and
 * columns count from 1, while the cells are one flat array, row after row. A refused call throws
 * ProgramEnd, and the tests that look for its message find it in the host's report.
 */
#include <gtest/gtest.h>

#include "tests/support/Screen.h"

namespace numirax {
namespace {

using testing::Rig;
using testing::RowText;

// A number as a test name allows it: digits, with "minus" for a sign.
std::string NumberName(int value) { return value < 0 ? "minus" + std::to_string(-value) : std::to_string(value); }

struct RangeCase {
    ScreenMode mode;
    int row, column;
    bool accepted;
};

class MoveCursorRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(MoveCursorRange, AcceptsTheGridOfTheMode) {
    RangeCase c = GetParam();
    Rig rig;
    rig.host.start.outputIsConsole = false;
    Console& console = rig.Make();
    console.SetScreenMode(c.mode);
    // A valid position that shares no number with an accepted case, so the move under test has to
    // change both row and column.
    console.MoveCursor(3, 4);
    if (c.accepted) {
        console.MoveCursor(c.row, c.column);
        EXPECT_EQ(console.CursorRow(), c.row);
        EXPECT_EQ(console.CursorColumn(), c.column);
    } else {
        EXPECT_THROW(console.MoveCursor(c.row, c.column), ProgramEnd);
        EXPECT_NE(rig.host.report.find("Appel de fonction interdit"), std::string::npos);
    }
}

// The cases sit on the edges of each grid: 25 rows of 40 columns in Graphics320, 30 of 80 in
// Graphics640 and 25 of 80 in Text, with 0 and -1 refused as well.
INSTANTIATE_TEST_SUITE_P(
    Modes, MoveCursorRange,
    ::testing::Values(RangeCase{ScreenMode::Graphics320, 12, 40, true}, RangeCase{ScreenMode::Graphics320, 12, 41, false},
                      RangeCase{ScreenMode::Graphics320, 25, 1, true}, RangeCase{ScreenMode::Graphics320, 26, 1, false},
                      RangeCase{ScreenMode::Graphics640, 30, 80, true}, RangeCase{ScreenMode::Graphics640, 31, 1, false},
                      RangeCase{ScreenMode::Text, 25, 80, true}, RangeCase{ScreenMode::Text, 0, 5, false},
                      RangeCase{ScreenMode::Text, 5, 0, false}, RangeCase{ScreenMode::Text, 5, 81, false},
                      RangeCase{ScreenMode::Text, -1, 5, false}),
    [](const ::testing::TestParamInfo<RangeCase>& param) {
        const RangeCase& c = param.param;
        // A test name must be unique and hold no minus sign, so row -1 becomes _rowminus1.
        return std::string(DisplayModeOf(c.mode).name) + "_row" + NumberName(c.row) + "_column" + NumberName(c.column) +
               (c.accepted ? "_accepted" : "_refused");
    });

struct ColourCase {
    ScreenMode mode;
    int colour;
    bool accepted;
};

class ForegroundRange : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ForegroundRange, AcceptsTheColoursOfTheMode) {
    ColourCase c = GetParam();
    Rig rig;
    rig.host.start.outputIsConsole = false;
    Console& console = rig.Make();
    console.SetScreenMode(c.mode);
    console.SetForeground(3);
    if (c.accepted) {
        console.SetForeground(c.colour);
        EXPECT_EQ(console.Foreground(), c.colour);
    } else {
        EXPECT_THROW(console.SetForeground(c.colour), ProgramEnd);
    }
}

// The limit depends on the mode: 15 in Graphics640, 255 in Graphics320, and 31 in Text, where
// blinking doubles the sixteen colours.
INSTANTIATE_TEST_SUITE_P(Modes, ForegroundRange,
                         ::testing::Values(ColourCase{ScreenMode::Graphics640, 15, true},
                                           ColourCase{ScreenMode::Graphics640, 16, false},
                                           ColourCase{ScreenMode::Graphics320, 200, true},
                                           ColourCase{ScreenMode::Graphics320, 256, false},
                                           ColourCase{ScreenMode::Text, 31, true},
                                           ColourCase{ScreenMode::Text, 32, false},
                                           ColourCase{ScreenMode::Text, -1, false}),
                         [](const ::testing::TestParamInfo<ColourCase>& param) {
                             const ColourCase& c = param.param;
                             return std::string(DisplayModeOf(c.mode).name) + "_colour" + NumberName(c.colour) +
                                    (c.accepted ? "_accepted" : "_refused");
                         });

TEST(Display, RefusedCallsChangeNothing) {
    // In the start mode the end leaves the screen as it is, so what the refused call did shows.
    Rig rig;
    rig.host.start.outputIsConsole = false;
    Console& console = rig.Make();
    console.MoveCursor(5, 6);
    console.SetForeground(9);
    console.PrintText("abc", LineEnd::Stay);
    std::vector<Cell> before = console.Screen().cells;
    // One row past the 25 of the start mode. The refusal has to come before the cursor or a cell
    // is touched, so the column is still 9: 6 plus the three letters printed.
    EXPECT_THROW(console.MoveCursor(26, 1), ProgramEnd);
    EXPECT_EQ(console.Screen().cells, before);
    EXPECT_EQ(console.CursorRow(), 5);
    EXPECT_EQ(console.CursorColumn(), 9);
}

TEST(Display, BlinkingTextColourSetsTheAttribute) {
    Rig rig;
    Console& console = rig.Make();
    // 31 is 16 + 15: the 16 becomes the blink bit 0x80 and 15 stays the colour, giving 0x8F. The
    // later 14 has to clear that bit again.
    console.SetForeground(31);
    EXPECT_EQ(console.TextAttribute(), 0x8F);
    console.SetForeground(14);
    EXPECT_EQ(console.TextAttribute(), 14);
}

TEST(Display, EachModeSwitchBlanksAndResets) {
    Rig rig;
    Console& console = rig.Make();
    console.PrintText("before", LineEnd::Stay);
    // Each mode differs from the one before it, beginning from Text, because a switch to the
    // current mode does nothing and would leave the marks made in the loop.
    for (ScreenMode mode : {ScreenMode::Graphics640, ScreenMode::Graphics320, ScreenMode::Graphics640}) {
        console.SetForeground(4);
        console.MoveCursor(7, 7);
        console.PrintText("x", LineEnd::Stay);
        console.SetScreenMode(mode);
        EXPECT_EQ(console.Mode(), mode);
        EXPECT_EQ(console.Foreground(), 15);
        EXPECT_EQ(console.CursorRow(), 1);
        EXPECT_EQ(console.CursorColumn(), 1);
        // Blanks left by a switch carry attribute 0, not the foreground of 15; ClearScreen instead
        // fills with the current attribute.
        for (const Cell& cell : console.Screen().cells) ASSERT_EQ(cell, (Cell{' ', 0}));
    }
    EXPECT_EQ(console.Columns(), 80);
    EXPECT_EQ(console.Rows(), 30);
}

TEST(Display, SwitchingToTheCurrentModeChangesNothing) {
    Rig rig;
    Console& console = rig.Make();
    console.SetScreenMode(ScreenMode::Graphics640);
    console.SetForeground(5);
    console.PrintText("visible", LineEnd::Stay);
    // This repeated call must have no effect: a real switch would blank the text, set the
    // foreground to 15 and send the cursor home.
    console.SetScreenMode(ScreenMode::Graphics640);
    EXPECT_EQ(RowText(console.Screen(), 1).substr(0, 7), "visible");
    EXPECT_EQ(console.Foreground(), 5);
    EXPECT_EQ(console.CursorColumn(), 8);
}

TEST(Display, ClearScreenBlanksEveryRowInTheCurrentAttribute) {
    Rig rig;
    Console& console = rig.Make();
    console.MoveCursor(25, 1);
    console.PrintText("bottom", LineEnd::Stay);
    console.SetForeground(14);
    console.ClearScreen();
    for (const Cell& cell : console.Screen().cells) ASSERT_EQ(cell, (Cell{' ', 14}));
    EXPECT_EQ(console.CursorRow(), 1);
    EXPECT_EQ(console.CursorColumn(), 1);
}

TEST(Display, MissingModeIsRefused) {
    Rig rig;
    rig.host.start.offersGraphics320 = false;
    rig.host.start.outputIsConsole = false;
    Console& console = rig.Make();
    // The other graphics mode is still accepted, so the refusal below depends on the mode asked
    // for, not on switching as such.
    console.SetScreenMode(ScreenMode::Graphics640);
    EXPECT_THROW(console.SetScreenMode(ScreenMode::Graphics320), ProgramEnd);
    EXPECT_NE(rig.host.report.find("0001:0001"), std::string::npos) << rig.host.report;
}

// The first print carries out the scroll, and it moves rows 1 to 24 only: A goes from row 2 to row
// 1, "hi" lands on row 24 at the start column 3, and Z stays on row 25.
TEST(Display, CursorOnTheBottomRowAtStartOwesAScroll) {
    Rig rig;
    rig.host.start.cursorRow = 25;
    rig.host.start.cursorColumn = 3;
    rig.host.start.contents.assign(80 * 25, Cell{' ', 7});
    rig.host.start.contents[1 * 80] = {'A', 7};   // row 2
    rig.host.start.contents[24 * 80] = {'Z', 7};  // row 25
    Console& console = rig.Make();
    console.PrintText("hi", LineEnd::Stay);
    EXPECT_EQ(RowText(console.Screen(), 1)[0], 'A');
    EXPECT_EQ(RowText(console.Screen(), 24).substr(2, 2), "hi");
    EXPECT_EQ(RowText(console.Screen(), 25)[0], 'Z');
}

// After the first print the grid is 80 by 25 instead of the host's 132 by 43, and the text stands
// at the top left, not on the host's cursor row 10.
TEST(Display, UnacceptedTextGridIsSwitchedAtTheFirstOperation) {
    Rig rig;
    rig.host.start.columns = 132;
    rig.host.start.rows = 43;
    rig.host.start.cursorRow = 10;
    Console& console = rig.Make();
    console.PrintText("x", LineEnd::Stay);
    EXPECT_EQ(console.Columns(), 80);
    EXPECT_EQ(console.Rows(), 25);
    EXPECT_EQ(RowText(console.Screen(), 1)[0], 'x');
}

TEST(Display, KeyLineAppearsAtTheNextClearScreen) {
    Rig rig;
    rig.host.start.outputIsConsole = false;
    Console& console = rig.Make();
    console.SetScreenMode(ScreenMode::Graphics640);
    // Toggling draws nothing by itself: row 30 stays blank until ClearScreen.
    console.ToggleKeyLine();
    EXPECT_EQ(RowText(console.Screen(), 30), std::string(80, ' '));
    console.ClearScreen();
    std::string expected;
    // Each key has a field of eight columns that begins with its number: 1 is followed by seven
    // spaces and 10 by six, so ten keys fill all 80.
    for (int key = 1; key <= 10; ++key) {
        std::string number = std::to_string(key);
        expected += number + std::string(8 - number.size(), ' ');
    }
    EXPECT_EQ(RowText(console.Screen(), 30), expected);
    // The bottom row is not the console's to print on while the key line is shown.
    EXPECT_THROW(console.MoveCursor(30, 1), ProgramEnd);
}

TEST(Display, KeyLineOffAgainBlanksTheRowAndModeSwitchesNeverDrawIt) {
    Rig rig;
    Console& console = rig.Make();
    console.SetScreenMode(ScreenMode::Graphics320);
    console.ToggleKeyLine();
    console.ClearScreen();
    EXPECT_EQ(RowText(console.Screen(), 25), "1       2       3       4       5       ");
    console.SetScreenMode(ScreenMode::Graphics640);
    EXPECT_EQ(RowText(console.Screen(), 30), std::string(80, ' '));
    // The setting outlasts the mode switch, so this toggle turns the key line off. Had the switch
    // reset it, the toggle would turn it on and the next ClearScreen would draw it.
    console.ToggleKeyLine();
    console.ClearScreen();
    EXPECT_EQ(RowText(console.Screen(), 30), std::string(80, ' '));
    console.MoveCursor(30, 1);  // the bottom row is open to the cursor again
    EXPECT_EQ(console.CursorRow(), 30);
}

TEST(Display, RestoreAfterAGameGoesBackToTheStartMode) {
    Rig rig;
    Console& console = rig.Make();
    console.SetScreenMode(ScreenMode::Graphics640);
    console.ToggleKeyLine();
    console.PrintText("game", LineEnd::Stay);
    // The mode has changed since the start, so going back is a real switch: the game's text is
    // gone and the blanks carry attribute 7.
    console.RestoreStartDisplay();
    EXPECT_EQ(console.Mode(), ScreenMode::Text);
    EXPECT_EQ(console.Rows(), 25);
    EXPECT_FALSE(console.KeyLineShown());
    EXPECT_EQ(console.Screen().cursorShape, CursorShape::Line);
    for (const Cell& cell : console.Screen().cells) ASSERT_EQ(cell, (Cell{' ', 7}));
}

// With no mode to go back to, the restore clears the key line setting but leaves cells and cursor
// alone: column 10 plus four letters is 14.
TEST(Display, RestoreWithoutASwitchKeepsTheScreen) {
    Rig rig;
    Console& console = rig.Make();
    console.ToggleKeyLine();
    console.ClearScreen();
    console.MoveCursor(5, 10);
    console.PrintText("kept", LineEnd::Stay);
    console.RestoreStartDisplay();
    EXPECT_EQ(RowText(console.Screen(), 5).substr(9, 4), "kept");
    EXPECT_EQ(RowText(console.Screen(), 25)[0], '1');  // the key line stays drawn
    EXPECT_FALSE(console.KeyLineShown());
    EXPECT_EQ(console.Screen().cursorRow, 5);
    EXPECT_EQ(console.Screen().cursorColumn, 14);
}

// Components run from 0 to 63. Entries 16 to 31 are a grey ramp from black to white, and from 32
// on come rings of 24 hues, which is why blue, red and green stand 8 apart at 32, 40 and 48. Every
// 72 entries the rings get darker: blue is 63 at 32, 28 at 104 and 16 at 176. After three such
// groups, 32 + 216 = 248 begins the black tail.
TEST(Palette, StandardColoursAndThe256ColourRamp) {
    Rig rig;
    Console& console = rig.Make();
    console.SetScreenMode(ScreenMode::Graphics320);
    const Palette& palette = *console.Screen().palette;
    EXPECT_EQ(palette[1], (Rgb{0, 0, 42}));
    // Brown: its green is half of 42, where an even mix of red and green would give a dark yellow.
    EXPECT_EQ(palette[6], (Rgb{42, 21, 0}));
    EXPECT_EQ(palette[8], (Rgb{21, 21, 21}));
    EXPECT_EQ(palette[14], (Rgb{63, 63, 21}));
    EXPECT_EQ(palette[16], (Rgb{0, 0, 0}));
    EXPECT_EQ(palette[31], (Rgb{63, 63, 63}));
    EXPECT_EQ(palette[32], (Rgb{0, 0, 63}));
    EXPECT_EQ(palette[40], (Rgb{63, 0, 0}));
    EXPECT_EQ(palette[48], (Rgb{0, 63, 0}));
    EXPECT_EQ(palette[104], (Rgb{0, 0, 28}));
    EXPECT_EQ(palette[176], (Rgb{0, 0, 16}));
    EXPECT_EQ(palette[248], (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace numirax
