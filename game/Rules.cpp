// The rules screen: six lines of rules over three columns of changing numbers.
#include <array>

#include "game/Game.h"

namespace numirax {

namespace {

// Constant data: nothing of the program is made before it starts.
constexpr std::array<std::string_view, 6> rulesLines = {{
    "        Les règles sont simples l'ordinateur choisit un nombre entre"_cp437View,
    "        0 et 1000 (inclus) et vous aurez 15 , 10  ou  5 essais en "_cp437View,
    "        Fonction de la difficulté choisie dans le menu option."_cp437View,
    "        Pas de panique vous êtes guidé. Evidemment le jeu serait du pur"_cp437View,
    "        Hasard sinon "_cp437View,
    "                         Allez bon Jeu"_cp437View,
}};

struct NumberColumn {
    int column;
    int colour;
};

// ShowRules pairs each entry with the drawn value of the same index, so a fourth column also needs
// a fourth value there.
constexpr std::array<NumberColumn, 3> numberColumns = {{{30, 10}, {40, 13}, {50, 14}}};
constexpr int firstNumberRow = 15;
constexpr int lastNumberRow = 18;

}  // namespace

// The key is polled at the top of a pass and tested at the bottom, so Escape still lets one full
// pass be drawn. Other keys are taken and ignored.
NextScreen Game::ShowRules() {
    KeyString key;
    console.ClearScreen();
    // Printed once, in the colour in force on arrival: the loop writes only rows 1 to 6, 12 and 15
    // to 18, so row 22 stays.
    console.MoveCursor(22, 1);
    console.PrintText("Appuyez Echap pour retourner au menu ", LineEnd::NewLine);
    do {
        key = console.PollKey();
        // Set again on every pass, because the last number column leaves colour 14 in force.
        console.SetForeground(3);
        // Column 5 counts for the first line only; each NewLine returns to column 1.
        console.MoveCursor(1, 5);
        for (std::string_view line : rulesLines) console.PrintText(line, LineEnd::NewLine);
        // A random unit of 0.5 gives floor(500) + 1 = 501.
        std::int16_t first = console.RoundToInt16(RandomWhole(1000));
        std::int16_t second = console.RoundToInt16(RandomWhole(1000));
        std::int16_t third = console.RoundToInt16(RandomWhole(1000));
        console.SetForeground(numberColumns[0].colour);  // the caption shares the first column's colour
        console.MoveCursor(12, 28);
        console.PrintText(" Computing process...", LineEnd::NewLine);
        const std::array<std::int16_t, 3> values = {first, second, third};
        for (std::size_t i = 0; i < numberColumns.size(); ++i) {
            if (i > 0) console.SetForeground(numberColumns[i].colour);
            for (int row = firstNumberRow; row <= lastNumberRow; ++row) {
                console.MoveCursor(row, numberColumns[i].column);
                console.PrintInteger(values[i], LineEnd::NewLine);
            }
        }
    } while (!TextEquals(key, keyText::escape));
    return NextScreen::MainMenu;
}

}  // namespace numirax
