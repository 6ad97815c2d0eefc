// The title screen: credit line, invitation, and the name flashing with its tune.
#include "game/Game.h"

namespace numirax {

// At one byte per character the line is 54 long, so from column 15 it ends in column 68 of 80.
const Text& CreditLine() { return "NUMIRAX par l'équipe NUMIRAX - contact@numirax.example"_cp437; }

void Game::ShowTitle() {
    float titleColour = 0;
    console.ClearScreen();
    console.MoveCursor(1, 15);
    console.SetForeground(14);
    console.PrintText(CreditLine(), LineEnd::NewLine);
    console.SetForeground(2);
    // With 25 rows, the NewLine after row 23 stops on row 24; printing one row lower would scroll
    // the screen.
    console.MoveCursor(23, 5);
    console.PrintText(Blanks(25) + "Appuyez sur une touche pour commencer ", LineEnd::NewLine);
    for (;;) {
        // Colours run from 1, so the name is never drawn in black, colour 0.
        titleColour = RandomWhole(15);
        console.MoveCursor(11, 20);
        console.SetForeground(console.RoundToInt16(titleColour));
        console.PrintText("         N   U   M   I   R   A   X", LineEnd::NewLine);
        console.BusyCount(0, 150);
        console.MoveCursor(13, 20);
        console.PrintText(Blanks(34), LineEnd::NewLine);
        // 255550 steps, about 0.26 s.
        console.BusyCount(1, 255550);
        console.MoveCursor(3, 30);
        console.PrintText("Présente..."_cp437, LineEnd::NewLine);
        console.PlayNotes("cde");
        if (!console.PollKey().empty()) return;
    }
}

}  // namespace numirax
