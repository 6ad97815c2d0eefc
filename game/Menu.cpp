// The main menu: four entries and a marker moved with the arrow keys.
#include <array>

#include "game/Game.h"

namespace numirax {

const Text& ContactAddress() { return "contact@numirax.example"_cp437; }

namespace {

struct MenuEntry {
    float row;
    int colour;
    std::string_view label;
    NextScreen screen;
};

constexpr std::array<MenuEntry, 4> menuEntries = {{
    {6, 3, "Jouer ", NextScreen::PlayGame},
    {9, 5, "Régles "_cp437View, NextScreen::ShowRules},
    {12, 6, "options", NextScreen::ChooseDifficulty},
    {15, 7, "Quitter", NextScreen::SayThanks},
}};

constexpr float firstRow = 6;
constexpr float lastRow = 15;
constexpr float rowStep = 3;

}  // namespace

// The first line comes in the colour in force when the menu is reached.
NextScreen Game::MainMenu() {
    float selection = 0;
    KeyString key;
    console.ClearScreen();
    console.PrintText("              N    U     M     I      R      A", LineEnd::NewLine);
    console.SetForeground(4);
    console.PrintText("", LineEnd::NewLine);
    console.PrintText("", LineEnd::NewLine);
    console.PrintText(Blanks(33) + "M E N U", LineEnd::NewLine);
    console.MoveCursor(22, 40);
    console.PrintText(ContactAddress(), LineEnd::NewLine);
    for (const MenuEntry& entry : menuEntries) {
        console.SetForeground(entry.colour);
        console.MoveCursor(console.RoundToInt16(entry.row), 30);
        console.PrintText(entry.label, LineEnd::NewLine);
    }
    selection = firstRow;
    console.MoveCursor(console.RoundToInt16(selection), 40);
    console.PrintText("<", LineEnd::NewLine);

    do {
        key = console.PollKey();
        bool up = TextEquals(key, keyText::upArrow);
        bool down = TextEquals(key, keyText::downArrow);
        if (up || down) {
            console.MoveCursor(console.RoundToInt16(selection), 40);
            console.PrintText(Blanks(4), LineEnd::NewLine);
            if (up) selection = selection == firstRow ? lastRow : selection - rowStep;
            else selection = selection == lastRow ? firstRow : selection + rowStep;
            console.MoveCursor(console.RoundToInt16(selection), 40);
            console.PrintText("<    ", LineEnd::NewLine);
        }
    } while (!TextEquals(key, keyText::enter));

    // The marker wraps at both ends, so it is always on one of the entries' rows.
    return menuEntries[static_cast<std::size_t>((selection - firstRow) / rowStep)].screen;
}

}  // namespace numirax
