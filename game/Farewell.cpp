// The farewell screen: thanks, and the contact address blinking in random colours.
#include "game/Game.h"

namespace numirax {

NextScreen Game::SayThanks() {
    float blinkColour = 0;
    console.ClearScreen();
    console.SetForeground(12);
    console.MoveCursor(10, 25);
    console.PrintText("M  E  R  C  I    D ' A  V  O  I  R    J  O  U  E", LineEnd::NewLine);
    console.SetForeground(2);
    console.MoveCursor(17, 15);
    console.PrintText("CONTACTEZ MOI POUR CRITIQUES :", LineEnd::NewLine);
    console.SetForeground(15);
    console.MoveCursor(22, 10);
    console.PrintText("Tapez Entrée pour retourner sous WINDOWS"_cp437, LineEnd::NewLine);
    // The address is shown only during the short count, so it blinks.
    do {
        blinkColour = RandomWhole(15);
        console.SetForeground(console.RoundToInt16(blinkColour));
        console.MoveCursor(17, 50);
        console.PrintText(ContactAddress(), LineEnd::NewLine);
        console.BusyCount(0, 200);
        console.MoveCursor(17, 50);
        console.PrintText(Blanks(ContactAddress().size()), LineEnd::NewLine);
    } while (!TextEquals(console.PollKey(), keyText::enter));
    return NextScreen::EndProgram;
}

}  // namespace numirax
