/*
 * Ends the program in its different ways (fatal error, break, normal end) and checks what is left
 * on the screen, in the redirected report and in the keyboard buffer. Each ending leaves the
 * console by throwing ProgramEnd, after the screen and sound have been dealt with, so the tests
 * catch it and then inspect the console and host. Keys for the final prompt are scripted before
 * the console is made.
 */
#include <gtest/gtest.h>

#include "tests/support/Screen.h"

namespace numirax {
namespace {

using testing::CellsText;
using testing::Rig;
using testing::RowText;
namespace keys = testing::keys;

// The first tune still has its third note to play when the bad call fails, hence the one silence.
// No key is scripted, since redirected output gets no prompt.
TEST(ProgramEnd, ReportLineGoesToRedirectedOutputWithoutWaiting) {
    Rig rig;
    rig.host.start.outputIsConsole = false;
    Console& console = rig.Make();
    console.ClearScreen();
    console.PlayNotes("cde");
    EXPECT_THROW(console.PlayNotes("x"), ProgramEnd);
    EXPECT_EQ(rig.host.report, "\r\nAppel de fonction interdit dans module NUMIRAX  à l'adresse 0004:0002\r\n");
    EXPECT_EQ(rig.host.silences.size(), 1u);  // the player was stopped
}

TEST(ProgramEnd, ReportOnTheScreenThenPromptAndOneNewKey) {
    Rig rig;
    rig.host.start.outputIsConsole = true;
    rig.host.Type({Key('x')});                  // typed before the report: discarded
    rig.host.TypeOnTake({Key('y')});            // the answer
    Console& console = rig.Make();
    console.SetScreenMode(ScreenMode::Graphics640);
    console.MoveCursor(5, 10);
    console.PrintText("abc", LineEnd::Stay);
    Frame beforeRestore;
    // The screen is back in text mode once the exception arrives, so the last 640-wide frame is
    // copied here while it is being shown.
    rig.host.onPresent = [&](const Frame& frame) {
        if (frame.mode == ScreenMode::Graphics640) beforeRestore = frame;
    };
    // The report must take at least 200,000 counting steps of virtual time.
    std::int64_t before = console.NowNs();
    EXPECT_THROW(console.MoveCursor(0, 1), ProgramEnd);
    EXPECT_GE(console.NowNs() - before, 200'000 * timing::countingStepNs);
    EXPECT_EQ(rig.host.report, "");
    EXPECT_EQ(CellsText(beforeRestore, 6, 1, 69),
              "Appel de fonction interdit dans module NUMIRAX  à l'adresse 0001:0003");
    EXPECT_EQ(CellsText(beforeRestore, 8, 1, 48), "Appuyez sur une touche pour retourner au système");
    EXPECT_EQ(console.Mode(), ScreenMode::Text);  // restored only after the key
    EXPECT_TRUE(console.Keys().Empty());
}

// The break text follows the cursor directly: Jean fills columns 1 to 4 and *Rupture* columns 5 to
// 13.
TEST(ProgramEnd, BreakEndWritesRuptureAtTheCursorAndWaitsForAKey) {
    Rig rig;
    rig.host.TypeOnTake({Key(' ')});
    Console& console = rig.Make();
    console.ClearScreen();
    console.PrintText("Jean", LineEnd::Stay);
    EXPECT_THROW(console.BreakEnd(), ProgramEnd);
    EXPECT_EQ(CellsText(console.Screen(), 1, 1, 13), "Jean*Rupture*");
    EXPECT_EQ(CellsText(console.Screen(), 2, 1, 48), "Appuyez sur une touche pour retourner au système");
    EXPECT_EQ(rig.host.report, "");
}

TEST(ProgramEnd, NormalEndAfterAGameGivesBackABlankTextScreen) {
    Rig rig;
    rig.host.Type({Key('q')});
    Console& console = rig.Make();
    console.SetScreenMode(ScreenMode::Graphics640);
    console.PrintText("farewell", LineEnd::Stay);
    EXPECT_THROW(console.EndProgram(), ProgramEnd);
    EXPECT_EQ(console.Mode(), ScreenMode::Text);
    EXPECT_EQ(RowText(rig.host.Latest(), 1), std::string(80, ' '));
    EXPECT_EQ(rig.host.Latest().cursorShape, CursorShape::Line);
    EXPECT_FALSE(console.Keys().Empty());  // the keyboard buffer is not emptied
}

// Without a change of mode nothing is cleared, and the cursor stays just after the text, at column
// 25 + 5 = 30.
TEST(ProgramEnd, NormalEndWithoutAGameKeepsTheLastScreen) {
    Rig rig;
    Console& console = rig.Make();
    console.ClearScreen();
    console.MoveCursor(10, 25);
    console.PrintText("MERCI", LineEnd::Stay);
    EXPECT_THROW(console.EndProgram(), ProgramEnd);
    EXPECT_EQ(CellsText(rig.host.Latest(), 10, 25, 29), "MERCI");
    EXPECT_EQ(rig.host.Latest().cursorRow, 10);
    EXPECT_EQ(rig.host.Latest().cursorColumn, 30);
}

}  // namespace
}  // namespace numirax
